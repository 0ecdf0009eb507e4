#!/usr/bin/env bash
# Installs what is missing, then builds Arborix (tests, benchmarks, demo and examples included)
# in build/ and runs every test. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set,
# say how many jobs to use; ctest uses every processor otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake -S . -B build -G Ninja -DARBORIX_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure

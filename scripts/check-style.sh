#!/usr/bin/env bash
# The code's habits, checked: every C++ file in clang-format's style (.clang-format), and the
# library and the reference view clean under clang-tidy (.clang-tidy). A finding fails the run;
# `clang-format -i FILE` mends the format, and a tidy finding is fixed or, where the code is right,
# marked at its line with NOLINT(check) and the reason.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== Format (clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== Static analysis (clang-tidy)"
cmake -S . -B build-tidy -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DARBORIX_BUILD_TESTS=OFF \
      -DARBORIX_BUILD_BENCH=OFF -DARBORIX_BUILD_DEMO=OFF >/dev/null
git ls-files -z platform interfaces KelArxMain.m KelArxExt.m diagnostics redraw view | grep -z '\.cpp$' \
  | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build-tidy --quiet
echo "format and static analysis: clean"

#!/usr/bin/env bash
# Builds a Release tree (or uses the one given) and runs every workload variant and scaling line,
# each in its own process, one line each; then the path and component micro benchmarks.
# Usage: bench/run.sh [BUILD_DIR]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
if [ $# -eq 0 ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBORIX_BUILD_TESTS=OFF >/dev/null || exit 1
  cmake --build "$build" -j 4 >/dev/null || exit 1
fi
bin="$build/bin"
status=0
run() {
  "$bin/arborix_workloads" "$@" || status=1
}
run W1 5
run W1 6
run W2 churn
run W2 unchanged
run W3 plain
run W3 fast
for op in update churn expand; do
  for n in 1000 10000 100000 1000000; do run SCALE "$op" "$n"; done
done
for n in 1000 10000 100000; do run SCALE flush "$n"; done
for micro in path_bench component_bench; do
  [ -x "$bin/$micro" ] && "$bin/$micro" --benchmark_min_time=0.2 2>/dev/null | grep '^BM_'
done
exit $status

#!/usr/bin/env bash
# Counts the instructions the workloads spend inside their measured calls, under callgrind with
# collection on only inside those calls: exact figures, unlike times on a shared machine, so a
# change's effect shows without noise. Builds a Release tree (or uses the one given), runs each
# variant in its own process (all at once) and prints one line per measure:
#   IR W1 depth=5 expand_per_node=... teardown_per_node=...
#   IR W3 plain removal_per_row=... rebuild_per_row=...
#   IR W3 fast removal_per_row=... rebuild_per_row=...
#   IR W2 unchanged per_child=...
# Each figure is the instructions inside the call, over the workload's repetitions and its nodes
# (W1), shown rows (W3) or children (W2).
# Usage: bench/instructions.sh [BUILD_DIR]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null ||
  { echo "instructions.sh: valgrind is missing; run scripts/deps.sh" >&2; exit 1; }
if [ $# -eq 0 ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARBORIX_BUILD_TESTS=OFF >/dev/null || exit 1
  cmake --build "$build" -j 4 >/dev/null || exit 1
fi
program="$build/bin/arborix_workloads"
[ -x "$program" ] || { echo "instructions.sh: no $program; build the benchmarks first" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

repetitions=3  # every workload variant runs its whole measure this many times
w1Nodes=111111
w3Rows=90001
w2Children=100000

add_root='KelContainerExtension::AddRoot(*'
remove_root='KelContainerExtension::RemoveRoot(*'
release_controller='BenchEngineTree::ReleaseController(*'
destroy_view='BenchEngineTree::DestroyView(*'
end_transaction='KelApplication::EndTransaction(*'

# measure NAME WORKLOAD VARIANT FUNCTION...: runs the variant collecting only inside the functions.
measure() {
  local name="$1" workload="$2" variant="$3"
  shift 3
  local toggles=()
  for function in "$@"; do toggles+=("--toggle-collect=$function"); done
  valgrind --tool=callgrind --callgrind-out-file="$out/$name.callgrind" --collect-atstart=no \
    "${toggles[@]}" "$program" "$workload" "$variant" >"$out/$name.line" 2>"$out/$name.log"
}

# inclusive NAME FUNCTION: the instructions inside FUNCTION (a callgrind pattern) in run NAME.
inclusive() {
  local prefix="${2%\*}"
  callgrind_annotate --inclusive=yes --threshold=100 "$out/$1.callgrind" 2>/dev/null |
    awk -v prefix="$prefix" '{
      name = $0; sub(/^[^:]*:/, "", name)
      if (index(name, prefix) == 1) { gsub(",", "", $1); print $1; found = 1; exit }
    } END { if (!found) print 0 }'
}

# per TOTAL UNITS: TOTAL over the repetitions and UNITS, rounded.
per() { awk -v total="$1" -v units="$2" -v runs="$repetitions" 'BEGIN { printf "%.0f", total / runs / units }'; }

measure w1 W1 5 "$add_root" "$release_controller" "$destroy_view" &
measure w3plain W3 plain "$add_root" "$remove_root" &
measure w3fast W3 fast "$add_root" "$remove_root" &
measure w2 W2 unchanged "$end_transaction" &
wait

status=0
for name in w1 w3plain w3fast w2; do
  if ! grep -q ' ok=1' "$out/$name.line"; then
    echo "instructions.sh: the $name run failed its post-conditions:" >&2
    cat "$out/$name.line" "$out/$name.log" >&2
    status=1
  fi
done
[ $status -eq 0 ] || exit $status

teardown=$(( $(inclusive w1 "$release_controller") + $(inclusive w1 "$destroy_view") ))
echo "IR W1 depth=5 expand_per_node=$(per "$(inclusive w1 "$add_root")" $w1Nodes)" \
  "teardown_per_node=$(per $teardown $w1Nodes)"
for mode in plain fast; do
  echo "IR W3 $mode removal_per_row=$(per "$(inclusive w3$mode "$remove_root")" $w3Rows)" \
    "rebuild_per_row=$(per "$(inclusive w3$mode "$add_root")" $w3Rows)"
done
echo "IR W2 unchanged per_child=$(per "$(inclusive w2 "$end_transaction")" $w2Children)"

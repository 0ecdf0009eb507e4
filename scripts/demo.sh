#!/usr/bin/env bash
# The demo in one command: installs the Debian packages that are missing, builds arborix-browse
# and starts it. With no argument it browses the project's own sources when run from inside the
# checkout, else the current directory; arguments go to arborix-browse as they are
# (scripts/demo.sh --print -L 2 /etc).
set -euo pipefail

checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
start_dir="$(pwd)"

# What the set-up and the build say goes to standard error, so that a printed tree
# (scripts/demo.sh --print ... > tree.txt) is the tree alone.
bash "$checkout/scripts/deps.sh" >&2

build="$checkout/build-demo"
cmake -S "$checkout" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DARBORIX_BUILD_TESTS=OFF -DARBORIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target arborix-browse -j "$(nproc)" >&2

if [ $# -eq 0 ]; then
  case "$start_dir/" in
    "$checkout"/*) set -- "$checkout" ;;
    *) set -- "$start_dir" ;;
  esac
fi
cd "$start_dir"
exec "$build/bin/arborix-browse" "$@"

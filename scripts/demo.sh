#!/usr/bin/env bash
# The demo in one command: installs the Debian packages that are missing, builds arborix-browse
# and starts it. With no argument it browses the project's own sources when run from inside the
# checkout, else the current directory; arguments go to arborix-browse as they are
# (scripts/demo.sh --print -L 2 /etc).
set -euo pipefail

checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
start_dir="$(pwd)"

if [ -x "$checkout/scripts/deps.sh" ]; then
  "$checkout/scripts/deps.sh"
else
  # The packages the build and the demo need, installed only when missing, as root.
  packages=(cmake ninja-build g++ pkg-config libncurses-dev)
  missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
      command -v sudo >/dev/null || { echo "demo.sh: run as root, or install sudo, to install ${missing[*]}" >&2; exit 1; }
      as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
fi

build="$checkout/build-demo"
cmake -S "$checkout" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DARBORIX_BUILD_TESTS=OFF -DARBORIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target arborix-browse -j "$(nproc)"

if [ $# -eq 0 ]; then
  case "$start_dir/" in
    "$checkout"/*) set -- "$checkout" ;;
    *) set -- "$start_dir" ;;
  esac
fi
cd "$start_dir"
exec "$build/bin/arborix-browse" "$@"

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need, only those missing.
# Runs apt-get as root, through sudo when started by another user.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format clang-tidy pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev nlohmann-json3-dev libsimdjson-dev tmux tree groff-base valgrind qtbase5-dev)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps.sh: run as root, or install sudo, to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"

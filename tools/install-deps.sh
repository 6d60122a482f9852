#!/usr/bin/env bash
# Installs the Debian packages that are missing for playing ("play") or for testing ("test").
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl1.2-compat-dev libsdl-ttf2.0-dev)
if [ "${1:-play}" = test ]; then
    packages+=(googletest libgtest-dev xvfb xdotool imagemagick valgrind libbenchmark-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "${missing[@]}"

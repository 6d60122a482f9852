#!/usr/bin/env bash
# Builds the Debian package sternregen_VERSION_ARCH.deb in BUILD_FOLDER (build/deb unless
# given): a release build for the prefix /usr with Debian's hardening flags, packed by CPack.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/deb}

"$root/tools/install-deps.sh" package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)

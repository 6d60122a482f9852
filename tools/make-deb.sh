#!/usr/bin/env bash
# Builds the Debian package sternregen_VERSION_ARCH.deb in BUILD_FOLDER (build/deb unless
# given): a release build for the prefix /usr with Debian's hardening flags, packed by CPack.
# The package is reproducible: the same commit gives the same bytes in any folder, with its
# times set to SOURCE_DATE_EPOCH, the last commit's time unless the environment sets it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/deb}
mkdir -p "$build"
build=$(cd "$build" && pwd)

"$root/tools/install-deps.sh" package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # Outside a git checkout (a source tarball), the changelog's latest entry.
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l "$root/packaging/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
# The folders must not reach the binary: its build ID is a hash over everything in it.
prefix_maps="-ffile-prefix-map=$root=. -ffile-prefix-map=$build=."

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DSTERNREGEN_SYSTEM_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $prefix_maps" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)

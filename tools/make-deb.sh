#!/usr/bin/env bash
# Builds the Debian package sternregen_VERSION_ARCH.deb in BUILD_FOLDER (build/deb unless
# given): a release build for the prefix /usr with Debian's hardening flags, packed by CPack.
# It installs nothing: tools/install-deps.sh package brings what it needs.
# The package is reproducible: the same commit gives the same bytes in any folder, under any
# umask, from the checkout and from a `git archive` tarball alike, with its times set to
# SOURCE_DATE_EPOCH, the commit's time unless the environment sets it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/deb}
# The package's folders and files are readable by all whatever the caller's umask.
umask 022
mkdir -p "$build"
build=$(cd "$build" && pwd)

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null ||
        { echo "make-deb.sh: $tool is missing; tools/install-deps.sh package installs it" >&2; exit 1; }
done
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # A checkout asks git; a tarball made by git archive has the commit's time written into
    # packaging/source-date; any other copy of the tree takes the changelog's latest entry.
    if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    elif grep -Eqx '[0-9]+' "$root/packaging/source-date"; then
        SOURCE_DATE_EPOCH=$(cat "$root/packaging/source-date")
    else
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Timestamp)
    fi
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

#!/usr/bin/env bash
# The Debian source package built and checked in a chroot of the suite (bookworm or unstable)
# by tools/make-source-package.sh. It needs root (debootstrap, chroot), debootstrap, autopkgtest
# and the network for the chroot's packages; without them it skips.
set -uo pipefail
source=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: the chroot needs root"; exit 77; }
for tool in debootstrap autopkgtest; do
    command -v "$tool" >/dev/null ||
        { echo "skipped: $tool is not installed (tools/install-deps.sh chroot)"; exit 77; }
done
STERNREGEN_DEBIAN_SUITE=${2:-bookworm} exec "$source/tools/make-source-package.sh"

#!/usr/bin/env bash
# Builds the Debian source package from packaging/debian and checks it the way Debian would:
# the orig tarball from the release tag vX.Y.Z given (or the tag at HEAD, or else the current
# commit), built with dpkg-buildpackage -us -uc as a user without root and with the network cut
# off, in a minimal chroot of the suite (bookworm unless STERNREGEN_DEBIAN_SUITE names another,
# such as unstable) that has nothing but the declared Build-Depends; then that suite's lintian on
# the source and binary packages and the autopkgtests in a fresh copy of the chroot.
#
# Usage: tools/make-source-package.sh [TAG]   (as root: debootstrap and chroot need it)
# The results go to build/source-package/SUITE/. The bare chroot is kept in build/chroot/SUITE
# and made again only when missing. The mirror is the one this system's apt uses for Debian,
# unless STERNREGEN_DEBIAN_MIRROR names another; STERNREGEN_APT_ALLOW_EXPIRED=1 lets apt use a
# Release file past its date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=${STERNREGEN_DEBIAN_SUITE:-bookworm}
out=$root/build/source-package/$suite
base=$root/build/chroot/$suite

fail() {
    echo "make-source-package.sh: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run it as root: debootstrap and chroot need it"
for tool in debootstrap autopkgtest unshare git xz; do
    command -v "$tool" >/dev/null || fail "$tool is missing; tools/install-deps.sh chroot installs it"
done
cmp -s "$root/packaging/copyright" "$root/packaging/debian/copyright" ||
    fail "packaging/debian/copyright differs from packaging/copyright"

# The Debian mirror of this system's apt sources (one-line or deb822 form): the one that serves
# its own release, which serves every other suite too.
mirror() {
    if [ -n "${STERNREGEN_DEBIAN_MIRROR:-}" ]; then
        echo "$STERNREGEN_DEBIAN_MIRROR"
        return
    fi
    local file files=()
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    local own
    own=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    awk -v suite="${own:-$suite}" '
        /^deb / && $3 == suite && $2 !~ /security/ { print $2; exit }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite && uri !~ /security/) { print uri; exit } }' "${files[@]}"
}

# The release: a tag vX.Y.Z, or the current commit with the version of the changelog.
tag=${1:-$(git -C "$root" describe --exact-match --tags --match 'v[0-9]*.[0-9]*.[0-9]*' HEAD 2>/dev/null || true)}
debian_version=$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)
upstream=${debian_version%-*}
if [ -n "$tag" ]; then
    [[ "$tag" =~ ^v([0-9]+\.[0-9]+\.[0-9]+)$ ]] || fail "$tag is not a release tag vX.Y.Z"
    [ "${BASH_REMATCH[1]}" = "$upstream" ] ||
        fail "$tag is not the version $upstream of packaging/debian/changelog"
    ref=$tag
else
    echo "no release tag at HEAD: the orig tarball is made from the current commit"
    ref=HEAD
fi

rm -rf "$out"
mkdir -p "$out"
git -C "$root" archive --format=tar --prefix="sternregen-$upstream/" "$ref" |
    xz -9 >"$out/sternregen_$upstream.orig.tar.xz"
tar -C "$out" -xf "$out/sternregen_$upstream.orig.tar.xz"
cp -a "$out/sternregen-$upstream/packaging/debian" "$out/sternregen-$upstream/debian"

# The bare chroot: debootstrap's minimal system with the tools to build any package.
if [ ! -e "$base/.complete" ]; then
    url=$(mirror)
    [ -n "$url" ] || fail "no Debian mirror for $suite in the apt sources; set STERNREGEN_DEBIAN_MIRROR"
    rm -rf "$base"
    mkdir -p "$base"
    debootstrap --variant=minbase --include=build-essential,dpkg-dev,fakeroot "$suite" "$base" "$url"
    touch "$base/.complete"
fi

work=$root/build/chroot/work-$suite
cleanup() {
    mountpoint -q "$work/proc" && umount "$work/proc"
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
# Commands in a copy of the chroot with its own /proc; with --net, also without network.
in_chroot() {
    local net=()
    [ "$1" = --net ] && { net=(--net); shift; }
    unshare --mount --pid --fork "${net[@]}" --mount-proc="$work/proc" chroot "$work" "$@"
}
fresh_chroot() {
    cleanup
    cp -a "$base" "$work"
    cp /etc/resolv.conf "$work/etc/resolv.conf"
    # unstable's Release file is good for a week only: a mirror's snapshot, or a machine whose
    # clock is ahead of the mirror, needs STERNREGEN_APT_ALLOW_EXPIRED=1 to use it.
    if [ "${STERNREGEN_APT_ALLOW_EXPIRED:-0}" = 1 ]; then
        echo 'Acquire::Check-Valid-Until "false";' >"$work/etc/apt/apt.conf.d/99allow-expired"
    fi
}

# The build: the Build-Depends alone, then dpkg-buildpackage as a user without the network.
fresh_chroot
mkdir -p "$work/build"
cp -a "$out/sternregen-$upstream" "$out/sternregen_$upstream.orig.tar.xz" "$work/build/"
in_chroot sh -c 'apt-get update -q && cd /build/sternregen-* &&
    DEBIAN_FRONTEND=noninteractive apt-get build-dep -q -y ./ &&
    useradd --create-home builder && chown -R builder /build'
start=$SECONDS
in_chroot --net runuser -u builder -- sh -c \
    "cd /build/sternregen-$upstream && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc" \
    2>&1 | tee "$out/build.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "dpkg-buildpackage failed; see $out/build.log"
# The network is cut, so a test that fetches would only skip; it must not be there at all.
! grep -q 'classic_sdl' "$out/build.log" ||
    fail "a test that fetches from the network ran in the package's build; see $out/build.log"
echo "dpkg-buildpackage took $((SECONDS - start)) s"
cp "$work"/build/*.dsc "$work"/build/*.debian.tar.xz "$work"/build/*.deb "$work"/build/*.changes \
    "$work"/build/*.buildinfo "$out/"
changes=$(cd "$out" && ls sternregen_*_"$(in_chroot dpkg --print-architecture)".changes)

# lintian of the suite on the source and binary packages: nothing above information, but the
# tag that any first upload without a bug to close gets.
fresh_chroot
cp "$out"/*.dsc "$out"/*.tar.xz "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo "$work/tmp/"
in_chroot sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -q -y lintian' >/dev/null
in_chroot lintian -I --suppress-tags initial-upload-closes-no-bugs --fail-on error,warning \
    "/tmp/$changes" | tee "$out/lintian.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found problems; see $out/lintian.log"

# The package's autopkgtests, installed into a fresh copy of the chroot.
fresh_chroot
mount -t proc proc "$work/proc"
autopkgtest --output-dir "$out/autopkgtest" "$out/$changes" -- chroot "$work" ||
    fail "the autopkgtests failed; see $out/autopkgtest"
echo "source package, lintian and autopkgtests: passed ($out)"

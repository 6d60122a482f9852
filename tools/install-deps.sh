#!/usr/bin/env bash
# Installs the Debian packages that are missing for playing ("play"), for building the .deb
# ("package"), for building the source package in a chroot ("chroot"), for building and
# serving the browser page ("web"), for testing ("test"), which includes the page and its
# browser test, or for measuring ("measure": ltrace, to compare a build's calls of SDL with
# another's, call for call).
set -euo pipefail

mode=${1:-play}
packages=(cmake make g++ pkg-config libsdl1.2-compat-dev libsdl-ttf2.0-dev libx11-dev libsdl-mixer1.2-dev)
# The board of best scores: libcurl for HTTP, jansson for its answers.
packages+=(libcurl4-openssl-dev libjansson-dev)
case "$mode" in
package)
    packages+=(dpkg-dev file)
    ;;
chroot)
    # tools/make-source-package.sh: the chroot, and the autopkgtests in it
    packages+=(dpkg-dev debootstrap autopkgtest xz-utils)
    ;;
measure)
    packages+=(ltrace)
    ;;
test)
    packages+=(googletest libgtest-dev xvfb xdotool imagemagick valgrind libbenchmark-dev)
    packages+=(dpkg-dev file lintian desktop-file-utils appstream fonts-dejavu-core openbox x11-utils)
    # xset, and the screen saver extension's library the screen saver test asks the X server with
    packages+=(x11-xserver-utils libxss1)
    packages+=(chromium)
    # tools/make-sounds.sh, whose output a test compares with data/sounds
    packages+=(sox)
    # the board's tests start a PostgreSQL server of their own
    packages+=(postgresql)
    ;;
esac
if [ "$mode" = test ] || [ "$mode" = web ]; then
    # emscripten brings node; npm only where the node there is does not bring its own.
    # fonttools cuts the page's copy of the font down.
    # better-sqlite3, the board's store, builds from source with node-gyp, which needs python3.
    packages+=(emscripten fonttools python3)
    command -v npm >/dev/null || packages+=(npm)
fi

# A package counts as there when it or one that provides it is installed (pkgconf provides
# pkg-config).
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
    awk '$1 == "ii" { $1 = ""; gsub(/\([^)]*\)|,/, " "); print }' | tr ' ' '\n' | sed 's/:.*//' |
    LC_ALL=C sort -u)
missing=()
for package in "${packages[@]}"; do
    grep -Fqx "$package" <<<"$installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "${missing[@]}"

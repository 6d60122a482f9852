#!/usr/bin/env bash
# Builds the .deb with tools/make-deb.sh and checks its control fields, its files and what
# lintian says about it: errors fail, everything else is listed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$source/tools/make-deb.sh" "$work/build" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "make-deb.sh failed"; }
debs=("$work"/build/sternregen_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb but: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sternregen ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
changelog_version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
[ "$(field Version)" = "$changelog_version" ] ||
    fail "Version is $(field Version), the changelog's latest entry $changelog_version"
[ "${deb##*/}" = "sternregen_${changelog_version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package file is called ${deb##*/}"
[ "$(field Maintainer)" = "sternregen developers <sternregen@users.noreply.github.com>" ] ||
    fail "Maintainer is $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "the description has no long part"

# The runtime libraries of SDL 1.2 (sdl12-compat first), SDL_ttf and SDL_mixer, and no build
# package.
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for library in libsdl1.2-compat-shim libsdl1.2debian libsdl-ttf2.0-0 libsdl-mixer1.2 libstdc++6 libc6; do
    grep -Fqx "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
! grep -q -- '-dev$' <<<"$names" || fail "Depends names a development package: $depends"

# The files of the install layout under /usr, owned by root, with their modes.
dpkg-deb -c "$deb" | awk '
    function mode(p, i, d, m) {
        for (i = 2; i <= 10; i += 3) {
            d = (substr(p, i, 1) == "r") * 4 + (substr(p, i + 1, 1) == "w") * 2 + (substr(p, i + 2, 1) == "x")
            m = m d
        }
        return m
    }
    $2 != "root/root" { print "owner " $2 ": " $6 }
    $1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print mode($1), $6 }' | LC_ALL=C sort >"$work/files"
LC_ALL=C sort "$here/layout.txt" | diff - "$work/files" ||
    fail "the package's files differ from layout.txt (<: expected, >: found)"

lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"
echo "package: passed"

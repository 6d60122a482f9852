#!/usr/bin/env bash
# Builds the .deb with tools/make-deb.sh and checks its control fields, its files, the font
# link, what lintian's pedantic checks say about it, that the game shows its menu from the
# unpacked package, and that a second build from a copy of the tree in another folder gives
# the same bytes, also under umask 077 and from a git archive tarball.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
e2e_require dpkg-deb dpkg-buildflags dpkg-parsechangelog dpkg-shlibdeps file cpack lintian
dpkg -L fonts-dejavu-core >/dev/null 2>&1 || { echo "skipped: fonts-dejavu-core is not installed"; exit 77; }
source=$1
work="$E2E_DIR/package"
mkdir -p "$work"

fail() { e2e_fail "$@"; }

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

# The runtime libraries of SDL 1.2 (sdl12-compat first), SDL_ttf and SDL_mixer, libcurl and
# jansson for the board of best scores, the font's package, and no build package.
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for package in libsdl1.2-compat-shim libsdl1.2debian libsdl-ttf2.0-0 libsdl-mixer1.2 libx11-6 libcurl4 libjansson4 libstdc++6 libc6 fonts-dejavu-core; do
    grep -Fqx "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
! grep -q -- '-dev$' <<<"$names" || fail "Depends names a development package: $depends"

# The files of the install layout under /usr, owned by root, with their modes; the font is a
# link instead of a copy.
dpkg-deb -c "$deb" | awk '
    function mode(p, i, d, m) {
        for (i = 2; i <= 10; i += 3) {
            d = (substr(p, i, 1) == "r") * 4 + (substr(p, i + 1, 1) == "w") * 2 + (substr(p, i + 2, 1) == "x")
            m = m d
        }
        return m
    }
    $2 != "root/root" { print "owner " $2 ": " $6 }
    $1 ~ /^l/ { sub(/^\.\/usr\//, "", $6); print "link", $6; next }
    $1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print mode($1), $6 }' | LC_ALL=C sort >"$work/files"
sed 's|^644 \(share/games/sternregen/data/Oskalun.ttf\)$|link \1|' "$here/layout.txt" |
    LC_ALL=C sort | diff - "$work/files" ||
    fail "the package's files differ from layout.txt (<: expected, >: found)"

dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $6 }')
[ -z "$dirs" ] || fail "folders not readable by all: $dirs"

# The link resolves to the font of fonts-dejavu-core, which brings that very file.
root="$work/root"
dpkg-deb -x "$deb" "$root"
link="$root/usr/share/games/sternregen/data/Oskalun.ttf"
target=$(readlink "$link")
[ "${target#/}" = "$target" ] || fail "the font link is absolute: $target"
font=$(realpath -m "/usr/share/games/sternregen/data/$target")
dpkg -L fonts-dejavu-core | grep -Fqx "$font" || fail "fonts-dejavu-core has no $font"
mkdir -p "$root$(dirname "$font")"
ln -s "$font" "$root$font"
[ -f "$link" ] || fail "the font link does not resolve where fonts-dejavu-core is installed"

# The game of the package, in the data folder as its launcher starts it, shows its menu.
grep -Fqx "cd '/usr/share/games/sternregen' || exit 1" "$root/usr/games/sternregen" ||
    fail "the launcher does not start the game in its data folder"
e2e_start_display
cd "$root/usr/share/games/sternregen" || fail "no data folder in the package"
e2e_start_game "$root/usr/lib/games/sternregen/sternregen"
e2e_wait_for_menu 20 || fail "the game of the package shows no menu: $(cat "$E2E_DIR/stdout")"
e2e_quit_with_key_3
cd "$E2E_DIR" || fail "no folder $E2E_DIR"

# Nothing at all from lintian's checks up to the pedantic ones.
lintian --pedantic -I "$deb" >"$work/lintian" 2>"$work/lintian.err" || true
[ ! -s "$work/lintian" ] || fail "lintian: $(cat "$work/lintian")"

# The file times are those of the last commit; a copy of the tree in another folder, built in
# yet another, gives the same bytes.
if epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
    times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
    [ "$times" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] ||
        fail "the package's file times are $times, not the last commit's"
else
    epoch=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Timestamp)
fi
# A tarball of the commit made by git archive, built in another folder under umask 077 with no
# SOURCE_DATE_EPOCH set, gives the same bytes as the checkout. A checkout with changes of its
# own is compared with a copy of its tree instead.
copy="$work/elsewhere/sternregen"
mkdir -p "$copy"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1 && git -C "$source" diff --quiet HEAD &&
    [ -z "$(git -C "$source" ls-files --others --exclude-standard)" ]; then
    git -C "$source" archive --format=tar HEAD | (umask 077 && tar -C "$copy" --no-same-permissions -xf -)
    [ "$(cat "$copy/packaging/source-date")" = "$epoch" ] ||
        fail "the tarball's packaging/source-date is $(cat "$copy/packaging/source-date"), not $epoch"
    unset SOURCE_DATE_EPOCH
else
    echo "the checkout has changes: a copy of its tree stands in for the tarball"
    tar -C "$source" --exclude=./build --exclude=./.git --exclude=./web/node_modules -cf - . |
        (umask 077 && tar -C "$copy" --no-same-permissions -xf -)
    export SOURCE_DATE_EPOCH=$epoch
fi
(umask 077 && "$copy/tools/make-deb.sh" "$work/other-build") >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "make-deb.sh failed in the copy"; }
cmp "$deb" "$work/other-build/${deb##*/}" ||
    fail "a build in another folder under umask 077 gave other bytes"
echo "package: passed"

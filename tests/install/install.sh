#!/usr/bin/env bash
# Installs a fresh build of the tree into a prefix whose path has a blank in it, then checks
# the installed files, the desktop entry and AppStream data, the icons, the launcher started
# from an unrelated folder (first with a stand-in binary, then the real game under Xvfb) and
# the README's way to uninstall.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
e2e_require desktop-file-validate appstreamcli identify
source=$1

build="$E2E_DIR/build"
prefix="$E2E_DIR/Spiele und mehr/prefix"
elsewhere="$E2E_DIR/anderswo"
mkdir -p "$elsewhere"

logged() {
    "$@" >"$E2E_DIR/log" 2>&1 || { cat "$E2E_DIR/log" >&2; e2e_fail "$* failed"; }
}

logged cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix"
logged cmake --build "$build" -j "$(nproc)"
logged cmake --install "$build"

# Every file where the layout says, with its mode, and nothing else.
(cd "$prefix" && find . \( -type f -o -type l \) -printf '%m %P\n') | LC_ALL=C sort >"$E2E_DIR/found"
LC_ALL=C sort "$here/layout.txt" | diff - "$E2E_DIR/found" ||
    e2e_fail "installed files differ from layout.txt (<: expected, >: found)"

desktop="$prefix/share/applications/io.github.sternregen.sternregen.desktop"
logged desktop-file-validate "$desktop"
grep -Fqx "Exec=\"$prefix/games/sternregen\"" "$desktop" ||
    e2e_fail "the desktop entry does not start the installed launcher: $(grep ^Exec= "$desktop")"
grep -Fqx "Exec=\"$prefix/games/sternregen\" --window" "$desktop" ||
    e2e_fail "no action of the desktop entry starts the launcher in a window"
# The game's window carries this class, so task bars group the two.
grep -Fqx "StartupWMClass=io.github.sternregen.sternregen" "$desktop" ||
    e2e_fail "the desktop entry does not name the window's class"
logged appstreamcli validate --pedantic --strict --no-net "$prefix/share/metainfo/io.github.sternregen.sternregen.metainfo.xml"

# The colours of an image as RRGGBBAA, every fully transparent pixel as "clear".
colours() {
    convert "$1" -alpha on -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{8\}\).*/\1/p' |
        awk '{ print substr($0, 7, 2) == "00" ? "clear" : $0 }' | LC_ALL=C sort -u
}

# Nearest-neighbour scaling of the sprite brings no colour and no partial transparency of its
# own, and the colour key is transparent.
convert "$source/data/Ship.bmp" -transparent 'rgb(254,254,254)' "PNG32:$E2E_DIR/sprite.png"
colours "$E2E_DIR/sprite.png" >"$E2E_DIR/sprite"
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/sternregen.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || e2e_fail "$icon has the wrong size"
    colours "$icon" | LC_ALL=C comm -23 - "$E2E_DIR/sprite" >"$E2E_DIR/new"
    [ ! -s "$E2E_DIR/new" ] || e2e_fail "$icon has colours the sprite has not: $(head -3 "$E2E_DIR/new")"
    [ "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || e2e_fail "$icon has an opaque corner"
    # The ship fills its square as in the sprite (60 of 64 px), not a smaller picture padded.
    ship=$(convert "$icon" -format '%@' info:)
    [ $((${ship%%x*} * 100)) -ge $((size * 90)) ] || e2e_fail "the ship in $icon is only $ship"
done

# The launcher, from another folder, runs the binary in the data's parent folder with the
# arguments and the environment exactly as given, and ends with its status.
binary="$prefix/lib/games/sternregen/sternregen"
mv "$binary" "$E2E_DIR/game"
cat >"$binary" <<'EOF'
#!/bin/sh
pwd >"$REPORT"
printf '<%s>\n' "$@" >>"$REPORT"
echo "vblank=${SDL12COMPAT_SYNC_TO_VBLANK-unset} fps=${STERNREGEN_MAX_FPS-unset}" >>"$REPORT"
exit 7
EOF
chmod 755 "$binary"
(cd "$elsewhere" && REPORT="$E2E_DIR/report" SDL12COMPAT_SYNC_TO_VBLANK=0 STERNREGEN_MAX_FPS=30 \
    "$prefix/games/sternregen" "zwei Wörter" "" '*' '$HOME')
status=$?
[ "$status" -eq 7 ] || e2e_fail "the launcher ended with $status, not the binary's 7"
printf '%s\n' "$prefix/share/games/sternregen" "<zwei Wörter>" "<>" "<*>" '<$HOME>' \
    "vblank=0 fps=30" | diff - "$E2E_DIR/report" || e2e_fail "the launcher changed what the game gets"
mv "$E2E_DIR/game" "$binary"

# The real game through the launcher, from another folder: the menu, a game recorded into a
# file named relative to that folder, and key 3 ends it; the file then plays back, named so.
e2e_start_display
cd "$elsewhere" || e2e_fail "no folder $elsewhere"
e2e_start_game "$prefix/games/sternregen" --record run.replay
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear through the installed launcher"
e2e_hold_key 1 0.3
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the single-player game did not start"
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the game"
e2e_quit_with_key_3
[ -s "$elsewhere/run.replay" ] ||
    e2e_fail "--record run.replay wrote no file where the game was started: $(cat "$E2E_DIR/stderr")"
e2e_start_game "$prefix/games/sternregen" --replay run.replay --fast
e2e_wait_exit 60 || e2e_fail "--replay run.replay --fast did not end"
[ "$GAME_STATUS" -eq 0 ] ||
    e2e_fail "--replay run.replay --fast: status $GAME_STATUS, $(cat "$E2E_DIR/stderr")"

# Uninstall as the README says.
xargs -d '\n' rm -f <"$build/install_manifest.txt"
left=$(find "$prefix" \( -type f -o -type l \) | head -3)
[ -z "$left" ] || e2e_fail "left after uninstalling: $left"
echo "install: passed"

#!/usr/bin/env bash
# The game's window as the desktop sees it: its title, its class (the desktop entry's id) and
# its icon, the ship with its background transparent.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_require xprop xwininfo
game=$1
id=io.github.sternregen.sternregen

e2e_start_display
e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
window=$(xdotool search --classname "^$id\$" | head -n 1)
[ -n "$window" ] || e2e_fail "no window of the class $id: $(xwininfo -root -tree | grep '"')"

properties=$(xprop -id "$window" WM_NAME _NET_WM_NAME WM_CLASS)
for expected in 'WM_NAME(STRING) = "Sternregen"' '_NET_WM_NAME(UTF8_STRING) = "Sternregen"' \
    "WM_CLASS(STRING) = \"$id\", \"$id\""; do
    grep -Fqx "$expected" <<<"$properties" || e2e_fail "no $expected in: $properties"
done

# The icon as width, height and ARGB pixels, beside the same from the ship's image with its
# key colour (254, 254, 254) fully transparent.
xprop -id "$window" -notype 32x _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' |
    tr ',' '\n' >"$E2E_DIR/icon.txt"
{
    identify -format '%w\n%h\n' data/Ship.bmp | awk '{ printf "0x%x\n", $1 }'
    convert data/Ship.bmp -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' |
        awk '{ print $0 == "FEFEFE" ? "0x0" : "0xff" tolower($0) }'
} >"$E2E_DIR/ship.txt"
cmp -s "$E2E_DIR/icon.txt" "$E2E_DIR/ship.txt" ||
    e2e_fail "the window's icon is not the keyed ship: $(head -c 200 "$E2E_DIR/icon.txt")"
[ "$(grep -c '^0x0$' "$E2E_DIR/ship.txt")" -gt 0 ] || e2e_fail "the ship has no keyed pixel"

e2e_quit_with_key_3
echo "window end-to-end: passed"

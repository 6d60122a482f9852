#!/usr/bin/env bash
# Started with no display at all, as from ssh or a text console, the game does not play on
# unseen: it ends within a few seconds with status 1 and the message of a display that cannot
# be opened.
set -uo pipefail
E2E_WITHOUT_DISPLAY=1
source "$(dirname "$0")/lib.sh"
game=$1

# With a graphics device SDL may show the game on the console itself, which is a display.
if [ -e /dev/dri ]; then
    echo "skipped: this machine has a graphics device SDL may open directly"
    exit 77
fi

env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "$game" \
    >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" &
GAME_PID=$!
e2e_wait_exit 10 || e2e_fail "still running 10 s after a start without a display"
[ "$GAME_STATUS" -eq 1 ] || e2e_fail "a start without a display gave status $GAME_STATUS"
# The game's own words where SDL would fall back to a driver that shows nothing, or SDL's
# where it has no driver to try at all (as the SDL 2 over SDL 3 of newer systems).
credits=$(printf 'Programming and Graphics \n   Quellmar\nCan'"'"'t init SDL: ')
shown=$(cat "$E2E_DIR/stdout")
[[ $shown == "$credits"$'\n'"No display found"* || $shown == "$credits"$'\n'"No available video device"* ]] ||
    e2e_fail "standard output after a start without a display: $shown"
echo "no display end-to-end: passed"

#!/usr/bin/env bash
# The pause of the real binary under a window manager (openbox): Alt+Enter does not pause a
# running match; another window raised over it takes the focus and pauses it; the focus coming
# back does not resume it, P does; P pauses it again, and SIGTERM ends the paused game as any.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/ending.sh"
e2e_require openbox xprop xmessage
game=$1
OTHER_PID=""
trap '[ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null; e2e_cleanup' EXIT

# Where the word stands: the middle of the 1024 x 768 picture.
word_box=(440 360 144 48)

screen_print() {
    e2e_screenshot "$E2E_DIR/still.png" && convert "$E2E_DIR/still.png" rgb:- | md5sum
}

# The asteroids fall from frame to frame: a running game never shows one picture for long.
moving() {
    local first
    first=$(screen_print)
    sleep 0.3
    [ "$(screen_print)" != "$first" ]
}

# Paused: the word in the middle, and nothing moves for a second.
paused() {
    local first
    [ "$(e2e_red_pixels "${word_box[@]}")" -gt 0 ] || return 1
    first=$(screen_print)
    sleep 1
    [ "$(screen_print)" = "$first" ]
}

wait_for() {
    local deadline=$((SECONDS + 10))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$1" && return 0
        sleep 0.2
    done
    return 1
}

e2e_start_display
e2e_start_window_manager
e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
e2e_hold_key 2 0.3
e2e_wait_for_red 800 50 12 25 10 || e2e_fail "no two-player match after key 2"
game_window=$(e2e_game_window)
moving || e2e_fail "the match does not run"

# Switching the display is the game's own doing.
xdotool key alt+Return
sleep 1
xdotool key alt+Return
sleep 1
moving || e2e_fail "Alt+Enter paused the match"

xmessage -geometry +0+0 "Ein anderes Fenster" >/dev/null 2>&1 &
OTHER_PID=$!
other_window=""
for _ in $(seq 50); do
    other_window=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$other_window" ] && break
    sleep 0.1
done
[ -n "$other_window" ] || e2e_fail "the other window did not appear"
xdotool windowactivate --sync "$other_window"
wait_for paused || e2e_fail "the match runs on behind another window"

xdotool windowactivate --sync "$game_window"
sleep 0.5
paused || e2e_fail "the focus coming back resumed the match"

e2e_hold_key p 0.1
wait_for moving || e2e_fail "P did not resume the match"
e2e_hold_key p 0.1
wait_for paused || e2e_fail "P did not pause the match"

ending_expect_end_after TERM "$GAME_PID" "the paused match"
[ "$GAME_STATUS" -eq 143 ] || e2e_fail "SIGTERM while paused gave status $GAME_STATUS, not 143"
echo "pause end-to-end: passed"

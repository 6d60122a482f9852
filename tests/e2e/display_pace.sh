#!/usr/bin/env bash
# The game's pace with the frame cap off, on the present path it picks itself under Xvfb (the
# software path, whose flip does not wait for the display): the display's refresh still paces
# the menu and a match at 60 frames a second. The flips are counted by a preloaded library.
#   display_pace.sh GAME FLIP_COUNTER_LIBRARY
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
counter=$2
measured_s=${E2E_MEASURED_S:-3}

flips() { od -An -tu8 -N8 "$E2E_DIR/flips" 2>/dev/null | tr -d ' ' || echo 0; }

# Frames a second over the measured seconds, to a tenth.
frame_rate() {
    local from_flips from_ms to_flips to_ms
    from_flips=$(flips)
    from_ms=$(e2e_now_ms)
    sleep "$measured_s"
    to_flips=$(flips)
    to_ms=$(e2e_now_ms)
    awk -v f=$((to_flips - from_flips)) -v ms=$((to_ms - from_ms)) \
        'BEGIN { printf "%.1f", f * 1000 / ms }'
}

check_rate() {
    echo "$1: $2 frames a second"
    awk -v fps="$2" 'BEGIN { exit !(fps >= 59 && fps <= 61) }' ||
        e2e_fail "$1 ran at $2 frames a second, not 59 to 61"
}

e2e_start_display
STERNREGEN_MAX_FPS=0 STERNREGEN_FLIP_COUNT="$E2E_DIR/flips" LD_PRELOAD="$counter" \
    e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
check_rate "the menu" "$(frame_rate)"

# Key 2: a match, which runs 25 s unless a ship is hit; no key is held, so it stays on.
e2e_hold_key 2 0.2
e2e_wait_for_red 500 50 60 25 10 || e2e_fail "no \"Zeit:\" after key 2"
check_rate "a match" "$(frame_rate)"

e2e_hold_key Escape 0.2
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after Escape"
e2e_quit_with_key_3
echo "display-pace end-to-end: passed"

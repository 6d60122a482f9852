#!/usr/bin/env bash
# The game's pace with the flip not waiting for the display (as on some drivers and virtual
# machines): only the frame cap holds it at 60 frames a second, so a ship steered for a
# measured time travels 10 px per 1/60 s.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
hold_s=${E2E_HOLD_S:-0.5}

# The left edge of the ship's blue in the bottom rows, less its place inside the sprite.
ship_x() {
    local sprite_blue box
    sprite_blue=$(convert data/Ship.bmp -fx '(b>0.55 && b-r>0.3)' -format '%@' info: | cut -d+ -f2)
    e2e_screenshot "$E2E_DIR/ship.png" || return 1
    box=$(convert "$E2E_DIR/ship.png" -crop 1024x68+0+700 +repage -fx '(b>0.55 && b-r>0.3)' \
        -format '%@' info:)
    echo $(($(echo "$box" | cut -d+ -f2) - sprite_blue))
}

e2e_start_display
SDL12COMPAT_SYNC_TO_VBLANK=0 e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"

# Within the game's first three seconds, while no asteroid can end it.
e2e_hold_key 1 0.2
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "no \"Punkte:\" after key 1"
from=$(ship_x)
[ "$from" -eq 530 ] || e2e_fail "the ship starts at x = $from, not 530"
# The key goes down and up somewhere within each xdotool call: take the middle of each.
before_down=$(e2e_now_ms)
xdotool keydown Left
after_down=$(e2e_now_ms)
sleep "$hold_s"
before_up=$(e2e_now_ms)
xdotool keyup Left
after_up=$(e2e_now_ms)
held_ms=$(((before_up + after_up - before_down - after_down) / 2))
sleep 0.2
to=$(ship_x)

travelled=$((from - to))
expected=$((held_ms * 60 * 10 / 1000))
echo "held Left for ${held_ms} ms: the ship travelled ${travelled} px" \
    "($((travelled * 100 / held_ms)) frames a second), expected ${expected} px at 60"
[ "$((travelled * 100))" -ge "$((expected * 85))" ] && [ "$((travelled * 100))" -le "$((expected * 115))" ] ||
    e2e_fail "the ship travelled ${travelled} px, not ${expected} px within 15 %"

e2e_hold_key Escape 0.2
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after Escape"
e2e_quit_with_key_3
echo "frame-rate end-to-end: passed"

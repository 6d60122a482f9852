#!/usr/bin/env bash
# The single-player game of the real binary with its real assets, from the menu and back.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A fingerprint of the screen's rectangle X Y W H.
region_sum() {
    e2e_screenshot "$E2E_DIR/region.png" &&
        convert "$E2E_DIR/region.png" -crop "$3x$4+$1+$2" +repage rgb:- | md5sum
}

wait_for_hud() {
    e2e_wait_for_red 900 50 60 25 10 || e2e_fail "no \"Punkte:\" near (900, 50) after key 1"
    e2e_wait_for_red 970 50 50 25 5 || e2e_fail "no score near (970, 50)"
}

e2e_start_display
e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"

# Escape during the grace period: no end picture, and the menu only after the 3 s pause.
e2e_hold_key 1 0.3
wait_for_hud
pressed=$(now_ms)
e2e_hold_key Escape 0.3
[ "$(e2e_red_pixels 450 350 200 40)" -eq 0 ] || e2e_fail "\"GAME OVER\" shown after Escape"
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after Escape"
waited=$(($(now_ms) - pressed))
[ "$waited" -ge 3000 ] || e2e_fail "the menu came back ${waited} ms after Escape"

# Left alone, a new game scores over time and ends by a crash.
e2e_hold_key 1 0.3
wait_for_hud
first=$(region_sum 970 50 54 25)
changed=""
deadline=$((SECONDS + 6))
while [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$(region_sum 970 50 54 25)" != "$first" ] &&
        [ "$(e2e_red_pixels 970 50 50 25)" -gt 0 ]; then
        changed=yes
        break
    fi
    sleep 0.2
done
[ -n "$changed" ] || e2e_fail "the score near (970, 50) did not change"
e2e_wait_for_red 450 350 200 40 60 || e2e_fail "no \"GAME OVER\" near (450, 350)"
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the crash"

e2e_hold_key 3 0.3
e2e_wait_exit 10 || e2e_fail "key 3 did not end the game"
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "key 3 ended with status $GAME_STATUS"
echo "single-player end-to-end: passed"

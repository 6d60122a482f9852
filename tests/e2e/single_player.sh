#!/usr/bin/env bash
# The single-player game of the real binary with its real assets, from the menu and back.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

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
e2e_escape_back_to_menu 450 350 200 40

# Left alone, a new game scores over time and ends by a crash.
e2e_hold_key 1 0.3
wait_for_hud
e2e_wait_for_red_change 970 50 54 25 6 || e2e_fail "the score near (970, 50) did not change"
e2e_wait_for_red 450 350 200 40 60 || e2e_fail "no \"GAME OVER\" near (450, 350)"
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the crash"

e2e_quit_with_key_3
echo "single-player end-to-end: passed"

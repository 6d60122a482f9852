#!/usr/bin/env bash
# The two-player match of the real binary with its real assets, from the menu and back.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

# Each label begins at its corner: red within its first pixels, none just left of or above it.
check_label() {
    [ "$(e2e_red_pixels "$1" 50 12 25)" -gt 0 ] || e2e_fail "no $3 starting at ($1, 50)"
    [ "$(e2e_red_pixels $(($1 - 20)) 50 20 25)" -eq 0 ] || e2e_fail "red left of $3 at ($1, 50)"
    [ "$(e2e_red_pixels "$1" 30 "$2" 20)" -eq 0 ] || e2e_fail "red above $3 at ($1, 50)"
}

wait_for_hud() {
    e2e_wait_for_red 800 50 12 25 10 || e2e_fail "no \"Spieler 1 Punkte:\" near (800, 50) after key 2"
    e2e_wait_for_red 550 50 40 25 5 || e2e_fail "no countdown near (550, 50)"
}

e2e_start_display
e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"

# The texts in place, and a countdown that runs.
e2e_hold_key 2 0.3
wait_for_hud
check_label 800 150 '"Spieler 1 Punkte:"'
check_label 40 150 '"Spieler 2 Punkte:"'
check_label 500 40 '"Zeit:"'
[ "$(e2e_red_pixels 960 50 40 25)" -gt 0 ] || e2e_fail "no score of player 1 near (960, 50)"
[ "$(e2e_red_pixels 200 50 40 25)" -gt 0 ] || e2e_fail "no score of player 2 near (200, 50)"
e2e_wait_for_red_change 550 50 40 25 6 || e2e_fail "the countdown near (550, 50) did not change"

# Escape: no winner's line, and the menu only after the 3 s pause.
e2e_escape_back_to_menu 440 370 250 40

# Left alone, a match ends after its countdown of about 52 s with a winner's line. Equal
# scores would let it run on; either player may win.
e2e_hold_key 2 0.3
wait_for_hud
e2e_wait_for_red 440 370 250 40 90 || e2e_fail "no winner's line near (450, 380)"
[ "$(e2e_red_pixels 450 380 12 25)" -gt 0 ] || e2e_fail "the winner's line does not start at (450, 380)"
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the winner's line"

e2e_quit_with_key_3
echo "two-player end-to-end: passed"

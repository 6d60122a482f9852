#!/usr/bin/env bash
# SIGTERM and SIGINT end the running game within a second, mid-game and in the end pause, and
# the shell sees it killed by the signal; the X server runs on.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/ending.sh"
game=$1

# Without job control a script starts its background jobs with SIGINT ignored, which the game
# rightly keeps; with it, the game gets SIGINT as from Ctrl+C in a terminal.
set -m

for run in "game TERM 143" "pause TERM 143" "game INT 130" "pause INT 130" "menu HUP 129"; do
    read -r screen signal status <<<"$run"
    ending_reach "$screen"
    ending_expect_end_after "$signal" "$GAME_PID" "the game in the $screen"
    [ "$GAME_STATUS" -eq "$status" ] ||
        e2e_fail "SIG$signal in the $screen gave status $GAME_STATUS, not $status"
    kill -0 "$XVFB_PID" 2>/dev/null || e2e_fail "the X server ended with the game"
    ending_close_display
done
echo "signals end-to-end: passed"

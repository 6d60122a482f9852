#!/usr/bin/env bash
# The X server goes away under the running game, in each of its screens: the game ends within a
# second with status 1 and one line on standard error.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/ending.sh"
game=$1

# A logout ends the X server with SIGTERM, a crash as good as SIGKILL.
for run in "menu TERM" "game KILL" "match TERM" "pause KILL"; do
    read -r screen signal <<<"$run"
    ending_reach "$screen"
    ending_expect_end_after "$signal" "$XVFB_PID" "the X server in the $screen"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    [ "$GAME_STATUS" -eq 1 ] || e2e_fail "the display lost in the $screen gave status $GAME_STATUS"
    [ "$(cat "$E2E_DIR/stderr")" = "sternregen: lost the connection to the display" ] ||
        e2e_fail "standard error after the display lost in the $screen: $(cat "$E2E_DIR/stderr")"
done
echo "display lost end-to-end: passed"

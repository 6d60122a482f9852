#!/usr/bin/env bash
# A signal before the display is open ends the game at once by its default action: status 143
# for SIGTERM, and the game's window never comes (the probe's hidden windows of 1 x 1 and
# 32 x 32 pixels may).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

e2e_start_display
# Every window made on the screen, as the X server announces it.
xev -root -event substructure >"$E2E_DIR/windows" 2>/dev/null &
XEV_PID=$!
trap 'kill "$XEV_PID" 2>/dev/null; e2e_cleanup' EXIT
sleep 0.3

for after in 0 0.1 0.2; do
    : >"$E2E_DIR/windows"
    e2e_start_game "$game"
    sleep "$after"
    sent=$(e2e_now_ms)
    kill -TERM "$GAME_PID"
    e2e_wait_exit 2 || e2e_fail "still running 2 s after SIGTERM at ${after} s"
    ended=$(($(e2e_now_ms) - sent))
    [ "$GAME_STATUS" -eq 143 ] || e2e_fail "SIGTERM at ${after} s gave status $GAME_STATUS"
    sleep 0.5 # time for a window that would still come
    windows=$(grep -a -A2 CreateNotify "$E2E_DIR/windows" | grep -o 'width [0-9]*, height [0-9]*' |
        awk '$2 + 0 > 32 || $4 + 0 > 32' || true)
    [ -z "$windows" ] || e2e_fail "a window opened after SIGTERM at ${after} s: $windows"
    echo "SIGTERM at ${after} s: ended after $ended ms with status 143, no window"
done
echo "signals at start end-to-end: passed"

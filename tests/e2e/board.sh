#!/usr/bin/env bash
# A ranked single-player game of the real binary on the real board (web/board.mjs with the
# game's verifier): the place on standard error and the entry in --scores --board; then a board
# that never answers leaves the game unranked with one line. Skips where node or the board's
# npm packages are missing.
#   board.sh GAME VERIFIER
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
verifier=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

e2e_require node
[ -d "$root/web/node_modules/better-sqlite3" ] ||
    { echo "skipped: the board's npm packages are not installed (npm ci in web/)"; exit 77; }

SERVER_PIDS=()
board_cleanup() {
    [ ${#SERVER_PIDS[@]} -gt 0 ] && kill "${SERVER_PIDS[@]}" 2>/dev/null
    e2e_cleanup
}
trap board_cleanup EXIT

# Starts a server that prints its address as the last word of its first line; echoes it.
start_server() {
    local out=$1
    shift
    "$@" >"$out" 2>"$out.err" &
    SERVER_PIDS+=($!)
    for _ in $(seq 100); do
        [ -s "$out" ] && { head -n 1 "$out" | awk '{ print $NF }'; return 0; }
        sleep 0.1
    done
    e2e_fail "$* did not start: $(cat "$out.err")"
}

# One single-player game, left with Escape after its grace period, then key 3.
play_one_game() {
    e2e_start_game "$game" --board "$1" --name "Jürgen"
    e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
    e2e_hold_key 1 0.3
    e2e_wait_for_red 900 50 60 25 10 || e2e_fail "no \"Punkte:\" after key 1"
    sleep 1
    e2e_escape_back_to_menu 450 350 200 40
    e2e_quit_with_key_3
}

e2e_start_display

board=$(start_server "$E2E_DIR/board.out" node "$root/web/board.mjs" --port 0 \
    --state "$E2E_DIR/board" --verifier "$verifier")
play_one_game "$board"
grep -Eqx 'sternregen: the board ranked the game: place 1 of 1 with [0-9]+ points' \
    "$E2E_DIR/stderr" || e2e_fail "no place on standard error: $(cat "$E2E_DIR/stderr")"
"$game" --scores --board "$board" >"$E2E_DIR/scores" 2>&1 || e2e_fail "--scores --board failed"
grep -Eq '^  1  Jürgen +[0-9]+  [0-9-]+ [0-9:]+  0:0[0-9]$' "$E2E_DIR/scores" ||
    e2e_fail "the board's list lacks the game: $(cat "$E2E_DIR/scores")"

silent=$(start_server "$E2E_DIR/silent.out" node -e '
    const server = require("node:net").createServer(() => {}).listen(0, "127.0.0.1", () =>
        console.log(`silent http://127.0.0.1:${server.address().port}/board`));')
play_one_game "$silent"
[ "$(cat "$E2E_DIR/stderr")" = "sternregen: the board $silent gave no seed (no answer within 1000 ms); this game is not ranked" ] ||
    e2e_fail "not one line for the silent board: $(cat "$E2E_DIR/stderr")"
echo "board end-to-end: passed"

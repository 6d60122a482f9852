#!/usr/bin/env bash
# Games of the real binary recorded with --record and kept in the state folder, then played
# back with --replay, fast and at their pace; damaged files are refused before any window.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
record="$E2E_DIR/run.replay"

e2e_start_display
e2e_start_game "$game" --record "$record"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
e2e_hold_key 1 0.3
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the single-player game did not start"
e2e_hold_key Left 0.5
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the game"
e2e_hold_key 2 0.3
e2e_wait_for_red 500 50 40 25 10 || e2e_fail "the match did not start"
e2e_hold_key a 0.5
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the match"
e2e_quit_with_key_3

[ -s "$record" ] && [ -s "$record.2" ] || e2e_fail "--record did not write FILE and FILE.2"
[ "$(head -c 17 "$record")" = "sternregen replay" ] || e2e_fail "the record is no replay"
[ "$(find "$XDG_STATE_HOME/sternregen" -name '*.replay' | wc -l)" -eq 2 ] ||
    e2e_fail "the two games were not kept in the state folder"
"$game" --scores >"$E2E_DIR/scores" || e2e_fail "--scores failed"
grep -q "^  1 " "$E2E_DIR/scores" || e2e_fail "--scores lists no game: $(cat "$E2E_DIR/scores")"
grep -q "no winner" "$E2E_DIR/scores" || e2e_fail "--scores lists no match"

# Fast: every frame, then the figures; the same game from its kept copy.
for what in "$record" "$record.2" best last-match 1; do
    e2e_start_game "$game" --replay "$what" --fast
    e2e_wait_exit 60 || e2e_fail "--replay $what --fast did not end"
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "--replay $what --fast: status $GAME_STATUS, $(cat "$E2E_DIR/stderr")"
    grep -Eq '^[0-9]+ frames in [0-9.]+ s: [0-9]+ frames a second$' "$E2E_DIR/stdout" ||
        e2e_fail "--replay $what --fast printed: $(cat "$E2E_DIR/stdout")"
done

# At its pace it shows the game, and Escape ends it early with status 0.
e2e_start_game "$game" --replay "$record"
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the replay showed no game"
e2e_hold_key Escape 0.3
e2e_wait_exit 10 || e2e_fail "Escape did not end the replay"
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "the replay ended by Escape with status $GAME_STATUS"

# Damaged files: status 1, the file and the reason named, and no window.
head -c 100 "$record" >"$E2E_DIR/cut.replay"
: >"$E2E_DIR/empty.replay"
for damaged in cut empty missing; do
    "$game" --replay "$E2E_DIR/$damaged.replay" >/dev/null 2>"$E2E_DIR/refusal"
    status=$?
    [ "$status" -eq 1 ] || e2e_fail "the $damaged replay ended with status $status"
    grep -q "can't play the replay $E2E_DIR/$damaged.replay: " "$E2E_DIR/refusal" ||
        e2e_fail "the $damaged replay's refusal: $(cat "$E2E_DIR/refusal")"
done

# STERNREGEN_KEEP=0 keeps nothing.
STERNREGEN_KEEP=0 e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
e2e_hold_key 1 0.3
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the single-player game did not start"
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back"
e2e_quit_with_key_3
[ "$(find "$XDG_STATE_HOME/sternregen" -name '*.replay' | wc -l)" -eq 2 ] ||
    e2e_fail "STERNREGEN_KEEP=0 kept a game"
echo "replay end-to-end: passed"

#!/usr/bin/env bash
# Special and hostile files at each place the real game reads or writes one itself: a sprite
# with keeping on, the kept folder (for --scores and at a game's end), --replay FILE and
# --record FILE. Each row gets its message or its refusal in under a second (a game's within ten:
# its display alone takes a second or two to open under Xvfb, more on a busy machine); a run
# still there after that is a fault, and SIGTERM must end it.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$PWD/data
kept="$XDG_STATE_HOME/sternregen"

# make_hostile KIND PATH
make_hostile() {
    rm -rf "$2" "$2.target"
    case $1 in
        fifo) mkfifo "$2" ;;
        zero) ln -s /dev/zero "$2" ;;
        fifo-link) mkfifo "$2.target" && ln -s "$2.target" "$2" ;;
        folder) mkdir "$2" ;;
        folder-link) mkdir "$2.target" && ln -s "$2.target" "$2" ;;
        large) truncate -s 200M "$2" ;;
    esac
}
kinds="fifo zero fifo-link folder folder-link large"

# answers_within MS WHAT: the game started last has ended within MS milliseconds; if not,
# SIGTERM must end it.
answers_within() {
    local deadline=$(($(e2e_now_ms) + $1))
    shift
    while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID"
            GAME_STATUS=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.05
    done
    kill -TERM "$GAME_PID"
    e2e_wait_exit 2 || e2e_fail "$1: no answer in time, and SIGTERM did not end it"
    e2e_fail "$1: no answer in time (SIGTERM ended it)"
}

e2e_start_display
run="$E2E_DIR/run"

# --replay FILE and --record FILE: refused before any window, naming the file.
for kind in $kinds; do
    target="$E2E_DIR/hostile-$kind"
    make_hostile "$kind" "$target"
    e2e_start_game "$game" --replay "$target"
    answers_within 1000 "--replay of a $kind"
    [ "$GAME_STATUS" -eq 1 ] || e2e_fail "--replay of a $kind: status $GAME_STATUS"
    reason="it is not a regular file"
    [ "$kind" = large ] && reason="it is larger than 134217728 bytes"
    grep -qxF "sternregen: can't play the replay $target: $reason" "$E2E_DIR/stderr" ||
        e2e_fail "--replay of a $kind said: $(cat "$E2E_DIR/stderr")"

    if [ "$kind" = large ]; then
        # A regular file, which --record may replace at a game's end: the menu comes, and
        # SIGTERM ends the run with the file as it was.
        e2e_start_game "$game" --record "$target"
        e2e_wait_for_menu 20 || e2e_fail "--record into a large file: no menu"
        kill -TERM "$GAME_PID"
        e2e_wait_exit 2 || e2e_fail "--record into a large file: SIGTERM did not end it"
        [ "$GAME_STATUS" -eq 143 ] || e2e_fail "--record into a large file: status $GAME_STATUS after SIGTERM"
        [ "$(stat -c %s "$target")" -eq $((200 << 20)) ] || e2e_fail "--record changed the large file"
        continue
    fi
    e2e_start_game "$game" --record "$target"
    answers_within 1000 "--record into a $kind"
    [ "$GAME_STATUS" -eq 1 ] || e2e_fail "--record into a $kind: status $GAME_STATUS"
    grep -qxF "sternregen: can't record into $target: it is not a regular file" "$E2E_DIR/stderr" ||
        e2e_fail "--record into a $kind said: $(cat "$E2E_DIR/stderr")"
    [ -e "$target" ] && [ ! -f "$target" ] || e2e_fail "--record replaced the $kind"
done

# The kept folder with one of each: --scores lists what there is and names the rest.
mkdir -p "$kept"
for kind in $kinds; do
    make_hostile "$kind" "$kept/single-$kind.replay"
done
e2e_start_game "$game" --scores
answers_within 1000 "--scores over a folder of hostile files"
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "--scores: status $GAME_STATUS"
grep -q "^Best games" "$E2E_DIR/stdout" || e2e_fail "--scores printed: $(cat "$E2E_DIR/stdout")"
grep -qF "single-fifo.replay: it is not a regular file" "$E2E_DIR/stderr" ||
    e2e_fail "--scores said: $(cat "$E2E_DIR/stderr")"

# A game's end over the same folder: it is kept, and the menu comes back after the end pause.
mkdir -p "$run"
cp -r "$data" "$run/data"
cd "$run" || e2e_fail "no folder $run"
e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
e2e_hold_key 1 0.3
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the single-player game did not start"
e2e_hold_key Escape 0.3
e2e_wait_for_menu 6 || e2e_fail "the menu did not come back after a game over a hostile kept folder"
e2e_quit_with_key_3
ls "$kept"/single-*T*.replay >/dev/null 2>&1 || e2e_fail "the game was not kept"

# A hostile sprite with keeping on: key 1 gets the loader's refusal at once.
for kind in $kinds; do
    rm -rf "$run/data"
    cp -r "$data" "$run/data"
    make_hostile "$kind" "$run/data/Ship.bmp"
    e2e_start_game "$game"
    e2e_wait_for_menu 20 || e2e_fail "the menu did not appear with a $kind as the ship"
    e2e_hold_key 1 0.3
    answers_within 10000 "a game with a $kind as the ship"
    [ "$GAME_STATUS" -eq 1 ] || e2e_fail "a $kind as the ship: status $GAME_STATUS"
    grep -q "^Can't load image: " "$E2E_DIR/stdout" ||
        e2e_fail "a $kind as the ship said: $(cat "$E2E_DIR/stdout") $(cat "$E2E_DIR/stderr")"
done
echo "hostile files: refused at once wherever the game meets them"

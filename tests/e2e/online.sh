#!/usr/bin/env bash
# An online match between two real binaries, each on a screen of its own, through --host and
# --join on this machine: both play the same match (their replays' streams are equal), a pause
# on one side pauses the other, Escape on one side ends the match on both and the other is told
# why, a rematch begins when both ask, and a peer killed in mid-match is found within a second;
# a watcher, who has no room to watch at a desktop host, is refused.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
HOST_PID=""
GUEST_PID=""
SCREENS=()
trap 'kill -KILL $HOST_PID $GUEST_PID 2>/dev/null; kill "${SCREENS[@]}" 2>/dev/null; e2e_cleanup' EXIT
export STERNREGEN_KEEP=0

# A private X screen; its display goes to the named variable.
start_screen() {
    local file="$E2E_DIR/display.$1"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
    SCREENS+=($!)
    for _ in $(seq 100); do
        [ -s "$file" ] && printf -v "$1" ':%s' "$(tr -d '\n' <"$file")" && return 0
        sleep 0.1
    done
    e2e_fail "Xvfb did not start"
}

on() { DISPLAY=$1 "${@:2}"; }
red() { on "$1" e2e_red_pixels "${@:2}"; }
hold() { on "$1" e2e_hold_key "$2" "$3"; }

wait_until() {
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "${@:2}" && return 0
        sleep 0.1
    done
    return 1
}

in_match() { [ "$(red "$1" 800 50 12 25)" -gt 0 ]; }
paused() { [ "$(red "$1" 440 360 144 48)" -gt 0 ]; }
not_paused() { ! paused "$1"; }
said() { grep -q "$2" "$E2E_DIR/$1.err"; }
# What a replay says of the match, without its date, build and check sum: its header's mode,
# length, result and sprites, and its streams (the check sum's line is the last 23 bytes).
streams() {
    sed -n '/^mode /,/^sprite Bonus/p' "$1" | grep -av '^date '
    sed -n '/^stream clock /,$p' "$1" | head -c -23
}

start_screen A
start_screen B
DISPLAY=$A "$game" --host 0 --record "$E2E_DIR/host.replay" >"$E2E_DIR/host.out" \
    2>"$E2E_DIR/host.err" &
HOST_PID=$!
wait_until 10 grep -q '^ws://' "$E2E_DIR/host.out" || e2e_fail "the host printed no address"
address=$(grep '^ws://' "$E2E_DIR/host.out")
# A desktop host has no room to watch: a watcher is refused with its reason, and the host
# still waits for its player.
watched=0
SDL_VIDEODRIVER=dummy timeout 20 "$game" --watch "$address" >/dev/null 2>"$E2E_DIR/watch.err" ||
    watched=$?
[ "$watched" -eq 1 ] && said watch "can't watch .*: there is no such room" ||
    e2e_fail "a watcher of a desktop host was not refused ($watched): $(cat "$E2E_DIR/watch.err")"
DISPLAY=$B "$game" --join "$address" --record "$E2E_DIR/guest.replay" \
    >"$E2E_DIR/guest.out" 2>"$E2E_DIR/guest.err" &
GUEST_PID=$!
wait_until 20 in_match "$A" || e2e_fail "no match on the host's screen"
wait_until 20 in_match "$B" || e2e_fail "no match on the guest's screen"

hold "$A" Left 0.6
hold "$B" d 0.6
# P on the host pauses the guest's game too; P on the guest resumes both.
hold "$A" p 0.2
wait_until 5 paused "$B" || e2e_fail "P on the host did not pause the guest"
paused "$A" || e2e_fail "P on the host did not pause the host"
hold "$B" p 0.2
wait_until 5 not_paused "$A" || e2e_fail "P on the guest did not resume the host"
hold "$B" Escape 0.3
wait_until 10 said host "the other player left the match in frame" ||
    e2e_fail "the host was not told that the guest left: $(cat "$E2E_DIR/host.err")"
said guest "left the match" && e2e_fail "the guest was told it left"
wait_until 10 test -s "$E2E_DIR/guest.replay" || e2e_fail "the guest kept no replay"
wait_until 10 test -s "$E2E_DIR/host.replay" || e2e_fail "the host kept no replay"
[ "$(streams "$E2E_DIR/host.replay" | md5sum)" = "$(streams "$E2E_DIR/guest.replay" | md5sum)" ] ||
    e2e_fail "the two sides kept different matches"
SDL_VIDEODRIVER=dummy "$game" --replay "$E2E_DIR/guest.replay" --fast >/dev/null 2>"$E2E_DIR/replay.err" ||
    e2e_fail "the guest's replay does not play: $(cat "$E2E_DIR/replay.err")"

# Another match once both ask for it; then the guest is killed and the host finds it at once.
sleep 3.5
hold "$A" 1 0.2
hold "$B" space 0.2
wait_until 10 in_match "$A" || e2e_fail "no rematch on the host's screen"
wait_until 10 in_match "$B" || e2e_fail "no rematch on the guest's screen"
sleep 1
kill -KILL "$GUEST_PID"
killed=$(e2e_now_ms)
wait_until 5 said host "closed in frame" || e2e_fail "the host did not find the killed guest"
found=$(($(e2e_now_ms) - killed))
echo "the killed guest was found after about $found ms (including the 3 s end pause)"
# The line comes after the end pause of 3 s: the match itself ended within a second.
[ "$found" -lt 4500 ] || e2e_fail "the killed guest was found after $found ms"
sleep 1
hold "$A" 3 0.2
wait_until 10 eval '! kill -0 $HOST_PID 2>/dev/null' || e2e_fail "3 did not end the host"
wait "$HOST_PID"
status=$?
HOST_PID=""
[ "$status" -eq 0 ] || e2e_fail "the host ended with status $status"
echo "PASS"

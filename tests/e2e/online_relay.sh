#!/usr/bin/env bash
# Two real binaries meeting through the real relay, each on a screen of its own: the host makes
# a room with the page's link of the relay and the guest joins the link it printed. A match
# with held keys on both sides, left with Escape on one, is the same match in both replays,
# and in those of two watchers with the watch link the host printed: one there before the
# match, one that comes in mid-match and catches up from what the relay kept.
# Then a second meeting through the same relay, killed in mid-match: both sides and a watcher
# end the match within a bounded time with one line, keep their replay and end with status 0;
# a watch link for a room that is not there ends at once with status 1 and its reason; and a
# host waiting in its room for a relay killed then ends at once with status 1 and its reason.
# Skips where node or the relay's npm package is missing.
#   online_relay.sh GAME
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
root=$(cd "$(dirname "$0")/../.." && pwd)

e2e_require node
[ -d "$root/web/node_modules/ws" ] ||
    { echo "skipped: the relay's npm package is not installed (npm ci in web/)"; exit 77; }
export STERNREGEN_KEEP=0

# Every process of the run by its name until it is reaped; NAME.out, NAME.err and NAME.replay
# in E2E_DIR are its.
declare -A PID=()
RELAY=""
LINK=""
WATCH=""
# The names of the watchers among them.
declare -A WATCHER=()
trap '[ ${#PID[@]} -gt 0 ] && kill -KILL "${PID[@]}" 2>/dev/null; e2e_cleanup' EXIT

said() { grep -qs "$2" "$E2E_DIR/$1.err"; }
hold() { e2e_on "$1" e2e_hold_key "$2" "$3"; }
stopped() { ! kill -0 "${PID[$1]}" 2>/dev/null; }

# The relay alone on a free port; its page-link address goes to RELAY.
start_relay() {
    node "$root/web/relay.mjs" --port 0 >"$E2E_DIR/relay.out" 2>"$E2E_DIR/relay.err" &
    PID[relay]=$!
    e2e_wait_until 10 grep -qs '^sternregen relay: ws://' "$E2E_DIR/relay.out" ||
        e2e_fail "the relay did not start: $(cat "$E2E_DIR/relay.err")"
    RELAY=$(sed -n 's|^sternregen relay: ws://\([^/]*\)/relay$|http://\1/|p' "$E2E_DIR/relay.out")
}

# A player NAME on the screen DISPLAY with the given options, keeping its match in NAME.replay.
start_player() {
    e2e_on "$2" "$game" "${@:3}" --record "$E2E_DIR/$1.replay" >"$E2E_DIR/$1.out" \
        2>"$E2E_DIR/$1.err" &
    PID[$1]=$!
}

# A host NAME making a room on the relay; the link it prints for the guest goes to LINK, the
# one to watch its matches to WATCH.
start_host() {
    local watching='^sternregen: the matches can be watched at '
    start_player "$1" "$2" --host "$RELAY"
    e2e_wait_until 10 grep -qs "$watching" "$E2E_DIR/$1.out" ||
        e2e_fail "$1 printed no links: $(cat "$E2E_DIR/$1.err")"
    LINK=$(grep -m 1 '^http://.*[?&]room=' "$E2E_DIR/$1.out")
    WATCH=$(sed -n "s|${watching}||p" "$E2E_DIR/$1.out")
    [ -n "$LINK" ] || e2e_fail "$1 printed no link for the guest: $(cat "$E2E_DIR/$1.out")"
}

start_guest() { start_player "$1" "$2" --join "$3"; }

# A watcher NAME of the link WATCH on the screen DISPLAY.
start_watcher() {
    WATCHER[$1]=1
    start_player "$1" "$2" --watch "$WATCH"
}

# The watcher NAME, on the screen DISPLAY, is in the room before the match: its window shows
# the notice that it waits for it.
await_room() {
    e2e_wait_until 10 waits "$2" ||
        e2e_fail "$1 did not come into the room: $(cat "$E2E_DIR/$1.err")"
}

# The screen DISPLAY shows a watcher's notice that it waits for a match: red text where the
# notice stands, and no score.
waits() { ! e2e_in_online_match "$1" && [ "$(e2e_on "$1" e2e_red_pixels 112 300 800 40)" -gt 0 ]; }

# The watcher NAME, on the screen DISPLAY, has kept the match it watched and waits for the next.
await_watched() {
    e2e_wait_until 10 test -s "$E2E_DIR/$1.replay" ||
        e2e_fail "$1 kept no match: $(cat "$E2E_DIR/$1.err")"
    e2e_wait_until 10 waits "$2" ||
        e2e_fail "$1 does not wait for another match: $(cat "$E2E_DIR/$1.err")"
}

# The replay of NAME is the same match as OTHER's.
same_match() {
    [ "$(e2e_replay_match "$E2E_DIR/$1.replay" | md5sum)" = \
        "$(e2e_replay_match "$E2E_DIR/$2.replay" | md5sum)" ] ||
        e2e_fail "$1 kept another match than $2"
}

# The match of player NAME, on the screen DISPLAY, has begun.
await_match() {
    e2e_wait_until 20 e2e_in_online_match "$2" ||
        e2e_fail "no match on $1's screen: $(cat "$E2E_DIR/$1.err")"
}

# The match of NAME is over: its line of the pace comes once the end's picture has gone, when
# the screen after the match takes keys.
await_match_end() {
    e2e_wait_until "$2" said "$1" "frames in" ||
        e2e_fail "$1's match did not end: $(cat "$E2E_DIR/$1.err")"
}

# The relay killed with SIGKILL at KILLED. It is reaped at once, so that the shell's notice of
# the kill does not stand among the results.
kill_relay() {
    {
        kill -KILL "${PID[relay]}"
        KILLED=$(e2e_now_ms)
        wait "${PID[relay]}"
    } 2>/dev/null
    unset "PID[relay]"
}

# The line that says NAME's link closed: a player's speaks of the other player, a watcher's
# of the room.
gone_line() {
    if [ -n "${WATCHER[$1]:-}" ]; then
        echo "the connection to the room closed in frame"
    else
        echo "the connection to the other player closed"
    fi
}

# How long after KILLED each NAME wrote that its connection closed, in AFTER[NAME]. The line
# follows the end's picture of 3 s.
declare -A AFTER
lines_after() {
    local name
    AFTER=()
    for _ in $(seq 500); do
        for name in "$@"; do
            [ -z "${AFTER[$name]:-}" ] && said "$name" "$(gone_line "$name")" &&
                AFTER[$name]=$(($(e2e_now_ms) - KILLED))
        done
        [ ${#AFTER[@]} -eq $# ] && return 0
        sleep 0.02
    done
    for name in "$@"; do
        [ -n "${AFTER[$name]:-}" ] ||
            e2e_fail "$name did not find the relay gone: $(cat "$E2E_DIR/$name.err")"
    done
}

# Key 3 (or the KEY given) after the match ends player NAME, on the screen DISPLAY, with
# status 0.
quit_player() {
    local status key=${3:-3}
    hold "$2" "$key" 0.2
    e2e_wait_until 10 stopped "$1" || e2e_fail "$key did not end $1"
    wait "${PID[$1]}"
    status=$?
    unset "PID[$1]"
    [ "$status" -eq 0 ] || e2e_fail "$1 ended with status $status: $(cat "$E2E_DIR/$1.err")"
}

# The replay of NAME was kept and plays.
replay_plays() {
    [ -s "$E2E_DIR/$1.replay" ] || e2e_fail "$1 kept no replay"
    SDL_VIDEODRIVER=dummy "$game" --replay "$E2E_DIR/$1.replay" --fast >/dev/null \
        2>"$E2E_DIR/$1.replay.err" ||
        e2e_fail "$1's replay does not play: $(cat "$E2E_DIR/$1.replay.err")"
}

e2e_start_screen A
e2e_start_screen B
e2e_start_screen C
e2e_start_screen D
start_relay

# A match through the relay, with keys held on both sides at once, left by the guest; watched
# from before its beginning on the screen C, and from its middle on D.
start_host host "$A"
start_watcher watcher "$C"
await_room watcher "$C"
start_guest guest "$B" "$LINK"
await_match host "$A"
await_match guest "$B"
hold "$A" Left 0.8 &
keys=$!
hold "$B" d 0.8
wait "$keys"
start_watcher latecomer "$D"
await_match latecomer "$D"
hold "$A" Right 0.4 &
keys=$!
hold "$B" s 0.4
wait "$keys"
hold "$B" Escape 0.3
await_match_end host 10
await_match_end guest 10
said host "the other player left the match in frame" ||
    e2e_fail "the host was not told that the guest left: $(cat "$E2E_DIR/host.err")"
replay_plays host
replay_plays guest
same_match guest host
await_watched watcher "$C"
await_watched latecomer "$D"
for name in watcher latecomer; do
    replay_plays "$name"
    same_match "$name" host
    [ ! -s "$E2E_DIR/$name.err" ] || e2e_fail "$name said: $(cat "$E2E_DIR/$name.err")"
done
# The watchers go while the room is still there, so that their keys end them, not its end.
quit_player watcher "$C" 3
quit_player latecomer "$D" Escape
quit_player guest "$B"
quit_player host "$A"

# Another meeting through the same relay, which is killed in mid-match.
start_host host2 "$A"
start_watcher watcher2 "$C"
start_guest guest2 "$B" "$LINK"
await_match host2 "$A"
await_match guest2 "$B"
await_match watcher2 "$C"
hold "$A" Up 0.5 &
keys=$!
hold "$B" w 0.5
wait "$keys"
kill_relay
lines_after host2 guest2 watcher2
for side in host2 guest2 watcher2; do
    echo "the relay killed: $side's line came ${AFTER[$side]} ms after the kill" \
        "(3000 ms of it the end's picture)"
    [ "${AFTER[$side]}" -lt 4500 ] || e2e_fail "$side found the relay gone after ${AFTER[$side]} ms"
done
for side in host2 guest2; do
    [ "$(grep -c '^sternregen: ' "$E2E_DIR/$side.err")" -eq 2 ] ||
        e2e_fail "$side said more than that line and its pace: $(cat "$E2E_DIR/$side.err")"
done
[ "$(wc -l <"$E2E_DIR/watcher2.err")" -eq 1 ] ||
    e2e_fail "watcher2 said more than that line: $(cat "$E2E_DIR/watcher2.err")"
await_match_end host2 5
await_match_end guest2 5
replay_plays host2
replay_plays guest2
replay_plays watcher2
quit_player host2 "$A"
quit_player guest2 "$B"
# It watched a match, so it ends with status 0, though the room's end was not its own doing.
quit_player watcher2 "$C" Escape

# A link to watch or join a room that is not there: status 1 at once, and the reason in one
# line. The disk audio driver's thread mixes without a pause, so an exit that left the mixer
# running would crash as the libraries unload.
start_relay
for way in watch:watch join:room; do
    verb=${way%%:*}
    nowhere="${RELAY}?${way#*:}=ZZZZZZ"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 \
        e2e_on "$C" timeout 10 "$game" "--$verb" "$nowhere" >/dev/null 2>"$E2E_DIR/nowhere.err"
    status=$?
    [ "$status" -eq 1 ] || e2e_fail "--$verb of a room that is not there ended with status $status"
    [ "$(wc -l <"$E2E_DIR/nowhere.err")" -eq 1 ] &&
        said nowhere "^sternregen: can't $verb $nowhere: there is no such room" ||
        e2e_fail "--$verb of a room that is not there said: $(cat "$E2E_DIR/nowhere.err")"
done

# A host waiting in its room on a relay that is killed gives up at once, with its reason.
start_host host3 "$A"
kill_relay
e2e_wait_until 5 stopped host3 || e2e_fail "host3 waits on for a relay that is gone"
wait "${PID[host3]}"
status=$?
unset "PID[host3]"
[ "$status" -eq 1 ] || e2e_fail "host3 ended with status $status"
said host3 "can't make a room on $RELAY: the connection closed before the other player came" || e2e_fail "host3 did not say why: $(cat "$E2E_DIR/host3.err")"
echo "PASS"

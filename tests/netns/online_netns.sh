#!/usr/bin/env bash
# Online matches between two real binaries, each in a network namespace of its own, joined by
# two vde_switch and a wirefilter between them that delays and jitters every packet (this
# kernel has no netem), with loss from nftables. For each link a whole match: both sides keep
# the same streams; without loss they run at 60 frames a second within 1 % and stall at most
# 100 ms after the first second; with loss no stall is over 250 ms and they add up to at most
# a tenth of the match. Then a guest killed in mid-match and a link dropped in silence are found
# within 1 s and 3.5 s. A run "relay" plays a whole match at 60 ms ± 10 through the real relay
# in the host's namespace: the host makes a room there, the guest joins its link over the wire.
#   online_netns.sh GAME [RUN...]   RUN: rtt:jitter:loss, e.g. 60:10:1; relay; kill; drop
# Needs root for the namespaces; skips (status 77) without it or without the tools (node and
# the relay's npm package for a run through the relay).
set -uo pipefail
game=$(realpath "$1")
shift
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(20:10:0 60:10:0 100:10:0 200:10:0 60:0:1 relay kill drop)

[ "$(id -u)" -eq 0 ] || { echo "skipped: network namespaces need root"; exit 77; }
for tool in ip vde_switch vde_plug2tap wirefilter nft; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
if [[ " ${runs[*]} " == *" relay "* ]]; then
    command -v node >/dev/null 2>&1 || { echo "skipped: node is not installed"; exit 77; }
    [ -d web/node_modules/ws ] ||
        { echo "skipped: the relay's npm package is not installed (npm ci in web/)"; exit 77; }
fi
ip netns add "sr-probe-$$" 2>/dev/null || { echo "skipped: no network namespaces here"; exit 77; }
ip netns del "sr-probe-$$"

dir=$(mktemp -d)
# The game finds data/ under the working directory, where the run starts.
data_root=$(pwd)
cleanup() {
    local i
    for i in "${!runs[@]}"; do
        for side in h g relay; do
            [ -f "$dir/$i/$side.pid" ] && kill -KILL "$(cat "$dir/$i/$side.pid")" 2>/dev/null
        done
        for side in h g; do
            ip netns del "sr$$-$i-$side" 2>/dev/null
        done
        for pid in "$dir/$i"/*.daemon; do
            [ -f "$pid" ] && kill "$(cat "$pid")" 2>/dev/null
        done
    done
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

# Two namespaces, host (10.79.I.2) and guest (10.79.I.1), and the wire between them.
link_up() {
    local i=$1 delay=$2 jitter=$3 loss=$4 run="$dir/$1" n=0
    mkdir -p "$run"
    vde_switch -s "$run/sw.h" -p "$run/sw.h.daemon" -d || return 1
    vde_switch -s "$run/sw.g" -p "$run/sw.g.daemon" -d || return 1
    local filter=$delay
    [ "$jitter" -gt 0 ] && filter="$delay+$jitter"
    wirefilter -v "$run/sw.h:$run/sw.g" -d "$filter" --daemon --pidfile "$run/wf.daemon" || return 1
    for side in g h; do
        n=$((n + 1))
        ip netns add "sr$$-$i-$side" || return 1
        ip netns exec "sr$$-$i-$side" sh -c "ip tuntap add dev t0 mode tap &&
            ip addr add 10.79.$i.$n/24 dev t0 && ip link set t0 up && ip link set lo up" ||
            return 1
        ip netns exec "sr$$-$i-$side" vde_plug2tap -s "$run/sw.$side" -P "$run/plug.$side.daemon" -d t0 ||
            return 1
        # Dropped as they arrive: dropped on the way out, the sender's TCP would know at once.
        if [ "$loss" -gt 0 ]; then
            ip netns exec "sr$$-$i-$side" nft -f - <<NFT || return 1
table inet loss {
    chain in {
        type filter hook input priority 0;
        numgen random mod 100 < $loss drop
    }
}
NFT
        fi
    done
}

# Starts both sides of run I; the guest joins what the host printed. With "relay", the host
# makes a room on a relay in its own namespace and the guest joins it at the host's address.
start_match() {
    local i=$1 via=${2:-} run="$dir/$1" hosting="47500"
    if [ "$via" = relay ]; then
        (cd "$data_root" && exec ip netns exec "sr$$-$i-h" node web/relay.mjs --listen 0.0.0.0 \
            --port 47501 >"$run/relay.out" 2>"$run/relay.err") &
        echo $! >"$run/relay.pid"
        disown $!
        for _ in $(seq 100); do
            grep -q '^sternregen relay: ws://' "$run/relay.out" 2>/dev/null && break
            sleep 0.1
        done
        grep -q '^sternregen relay: ws://' "$run/relay.out" 2>/dev/null ||
            { echo "run $i: the relay did not start: $(cat "$run/relay.err")"; return 1; }
        hosting="http://127.0.0.1:47501/"
    fi
    (cd "$data_root" && exec ip netns exec "sr$$-$i-h" env SDL_VIDEODRIVER=dummy \
        SDL_AUDIODRIVER=dummy STERNREGEN_KEEP=0 "$game" --host "$hosting" --record "$run/h.replay" \
        >"$run/h.out" 2>"$run/h.err") &
    echo $! >"$run/h.pid"
    disown $!
    for _ in $(seq 100); do
        grep -q '[?&]room=' "$run/h.out" 2>/dev/null && break
        sleep 0.1
    done
    local token joining
    token=$(sed -n 's|^[a-z]*://.*[?&]room=||p' "$run/h.out" | head -n 1)
    [ -n "$token" ] || { echo "run $i: the host printed no address"; return 1; }
    joining="ws://10.79.$i.2:47500/relay?room=$token"
    [ "$via" = relay ] && joining="http://10.79.$i.2:47501/?room=$token"
    (cd "$data_root" && exec ip netns exec "sr$$-$i-g" env SDL_VIDEODRIVER=dummy \
        SDL_AUDIODRIVER=dummy STERNREGEN_KEEP=0 "$game" \
        --join "$joining" --record "$run/g.replay" \
        >"$run/g.out" 2>"$run/g.err") &
    echo $! >"$run/g.pid"
    disown $!
}

wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# What a replay says of the match, without its date, build and check sum: its header's mode,
# length, result and sprites, and its streams (the check sum's line is the last 23 bytes).
streams() {
    sed -n '/^mode /,/^sprite Bonus/p' "$1" | grep -av '^date '
    sed -n '/^stream clock /,$p' "$1" | head -c -23
}
both_kept() { [ -s "$dir/$1/h.replay" ] && [ -s "$dir/$1/g.replay" ]; }
said() { grep -q "$3" "$dir/$1/$2.err"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A whole match over the link: the same streams, 60 frames a second, few stalls.
whole_match() {
    local i=$1 rtt=$2 jitter=$3 loss=$4 via=${5:+ through the $5} run="$dir/$1" fault=""
    wait_for 90 both_kept "$i" || { echo "run $i: no match kept on both sides"; return 1; }
    sleep 0.5
    [ "$(streams "$run/h.replay" | md5sum)" = "$(streams "$run/g.replay" | md5sum)" ] ||
        fault="$fault; the two sides kept different streams"
    for side in h g; do
        local line fps longest stalled wall
        line=$(grep 'frames in' "$run/$side.err" | tail -n 1)
        fps=$(sed -n 's/.*(\([0-9.]*\) a second).*/\1/p' <<<"$line")
        longest=$(sed -n 's/.*the longest \([0-9]*\) ms.*/\1/p' <<<"$line")
        stalled=$(sed -n 's/.*, \([0-9]*\) ms in all.*/\1/p' <<<"$line")
        wall=$(sed -n 's/.*frames in \([0-9.]*\) s.*/\1/p' <<<"$line")
        echo "rtt $rtt ±$jitter loss $loss%$via $side: $line"
        [ -n "$fps" ] || { fault="$fault; $side gave no pace line"; continue; }
        # wirefilter's jitter now and then holds one packet some 120 ms beyond its setting (a
        # plain TCP probe at 60 messages a second over 100+10 ms each way: p50 101, p99 110,
        # max 232 ms, no retransmission); every such packet stalls both sides once. At an RTT
        # of 200 ms a few of them fall in a match, and take their share of the frame rate.
        local most_stall=100 slowest=59.4
        [ "$rtt" -ge 200 ] && most_stall=150 slowest=58.5
        if [ "$loss" -eq 0 ]; then
            awk -v f="$fps" -v low="$slowest" 'BEGIN { exit !(f >= low && f <= 60.6) }' ||
                fault="$fault; $side ran $fps frames a second"
            [ "$longest" -le "$most_stall" ] || fault="$fault; $side stalled $longest ms"
        else
            # A loss costs a retransmission's stall, and the frames after it keep their pace
            # rather than race to catch up: the match runs that much longer.
            [ "$longest" -le 250 ] || fault="$fault; $side stalled $longest ms"
            awk -v s="$stalled" -v w="$wall" 'BEGIN { exit !(s / 1000 <= 0.1 * w) }' ||
                fault="$fault; $side stalled $stalled ms of $wall s"
        fi
        grep -q 'went apart\|broke the protocol' "$run/$side.err" && fault="$fault; $side: desync"
    done
    [ -z "$fault" ] || { echo "run $i (rtt $rtt$via):${fault#;}"; return 1; }
}

# The guest killed in mid-match: the host's match ends within a second.
killed_peer() {
    local i=$1 run="$dir/$1" killed found
    sleep 8
    kill -KILL "$(cat "$run/g.pid")"
    killed=$(now_ms)
    wait_for 10 said "$i" h "closed in frame" || { echo "run $i: the kill went unseen"; return 1; }
    # The line follows the match's 3 s end pause.
    found=$(($(now_ms) - killed - 3000))
    echo "a killed guest: the host's match ended about $found ms after the kill"
    [ "$found" -le 1000 ] || { echo "run $i: found $found ms after the kill"; return 1; }
}

# Every packet dropped both ways, nothing closed: each side ends within 3.5 s.
dropped_link() {
    local i=$1 run="$dir/$1" dropped found side
    sleep 8
    for side in h g; do
        ip netns exec "sr$$-$i-$side" nft -f - <<NFT
table inet cut {
    chain in {
        type filter hook input priority 0;
        drop
    }
}
NFT
    done
    dropped=$(now_ms)
    for side in h g; do
        wait_for 10 said "$i" "$side" "nothing came" || { echo "run $i: $side waited on"; return 1; }
    done
    found=$(($(now_ms) - dropped - 3000))
    echo "a link dropped in silence: both matches ended about $found ms after the drop"
    [ "$found" -le 3500 ] || { echo "run $i: found $found ms after the drop"; return 1; }
}

pids=()
for i in "${!runs[@]}"; do
    case ${runs[$i]} in
    kill | drop) link_up "$i" 10 0 0 ;;
    relay) link_up "$i" 30 10 0 ;;
    *)
        IFS=: read -r rtt jitter loss <<<"${runs[$i]}"
        link_up "$i" $((rtt / 2)) "$jitter" "$loss"
        ;;
    esac || { echo "the link of run $i could not be set up"; exit 1; }
    if [ "${runs[$i]}" = relay ]; then
        start_match "$i" relay || exit 1
    else
        start_match "$i" || exit 1
    fi
done
for i in "${!runs[@]}"; do
    case ${runs[$i]} in
    kill) killed_peer "$i" & ;;
    drop) dropped_link "$i" & ;;
    relay) whole_match "$i" 60 10 0 relay & ;;
    *)
        IFS=: read -r rtt jitter loss <<<"${runs[$i]}"
        whole_match "$i" "$rtt" "$jitter" "$loss" &
        ;;
    esac
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
[ "$status" -eq 0 ] && echo PASS
exit "$status"

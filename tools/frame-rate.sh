#!/usr/bin/env bash
# The game's own frame rate and processor time per frame on an Xvfb screen of the given size
# with openbox, in the menu and in a match, each over the measured seconds. The flips are counted
# by the end-to-end tests' preloaded library; any further NAME=VALUE goes to the game's
# environment (STERNREGEN_RENDER=software, SDL12COMPAT_SCALE_METHOD=linear, ...).
#   tools/frame-rate.sh build/bench 3840x2160 [NAME=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v openbox >/dev/null || { echo "needs openbox (apt-get install openbox)" >&2; exit 1; }
build=$1
screen=$2
shift 2
counter="$build/tests/e2e/libflip_counter.so"
if [ ! -x "$build/sternregen" ] || [ ! -f "$counter" ]; then
    echo "needs $build/sternregen and $counter (cmake --build $build)" >&2
    exit 1
fi
seconds=${SECONDS_MEASURED:-5}
scratch=$(mktemp -d)
xvfb=""
manager=""
game=""
cleanup() {
    [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
DISPLAY=":$(cat "$scratch/display")"
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
sleep 1
env "$@" SDL_AUDIODRIVER=dummy STERNREGEN_FLIP_COUNT="$scratch/flips" LD_PRELOAD="$counter" \
    "$build/sternregen" >/dev/null 2>&1 &
game=$!
sleep 3

flips() { od -An -tu8 -N8 "$scratch/flips" | tr -d ' '; }
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
measure() {
    local flips0 ns0 ticks0
    flips0=$(flips)
    ns0=$(date +%s%N)
    ticks0=$(ticks)
    sleep "$seconds"
    awk -v f=$(($(flips) - flips0)) -v ns=$(($(date +%s%N) - ns0)) -v t=$(($(ticks) - ticks0)) \
        -v hz="$(getconf CLK_TCK)" 'BEGIN {
            printf "%.1f frames a second, %.0f %% of a core, %.1f ms a frame\n",
                f * 1e9 / ns, 100 * t / hz / (ns / 1e9), 1000 * t / hz / f }'
}
echo "$screen $* menu: $(measure)"
xdotool key 2
sleep 1
echo "$screen $* match: $(measure)"

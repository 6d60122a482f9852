#!/usr/bin/env bash
# The game's own frame rate and processor time per frame on an Xvfb screen of the given size
# with openbox, in the menu and in a match, each over the measured seconds. The flips are counted
# by the end-to-end tests' preloaded library; any further NAME=VALUE goes to the game's
# environment (STERNREGEN_RENDER=software, SDL12COMPAT_SCALE_METHOD=linear, ...).
#   tools/frame-rate.sh build/bench 3840x2160 [NAME=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
screen=$2
shift 2
counter="$build/tests/e2e/libflip_counter.so"
if [ ! -x "$build/sternregen" ] || [ ! -f "$counter" ]; then
    echo "needs $build/sternregen and $counter (cmake --build $build)" >&2
    exit 1
fi
seconds=${SECONDS_MEASURED:-5}
source tools/private_screen.sh
start_display "$screen"
env "$@" SDL_AUDIODRIVER=dummy STERNREGEN_FLIP_COUNT="$scratch/flips" LD_PRELOAD="$counter" \
    "$build/sternregen" >/dev/null 2>&1 &
running=$!
sleep 3

flips() { od -An -tu8 -N8 "$scratch/flips" | tr -d ' '; }
ticks() { awk '{ print $14 + $15 }' "/proc/$running/stat"; }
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

#!/usr/bin/env bash
# The processor time of the game at 60 frames a second on each present path under Xvfb,
# whose OpenGL is llvmpipe, with openbox managing the full-screen window, beside a bare loop that draws the match's frame straight on SDL
# (the frame benchmark's baseline). Prints one line per measurement: the path, the screen, what
# ran, and its CPU as a share of one core over the measured seconds, with the game's thread
# count and peak resident memory and the bare loop's frame rate.
#   tools/present-path-cpu.sh build/bench   # a Release build with the sternregen and frame_cost targets
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
for program in sternregen bench/frame_cost; do
    [ -n "$build" ] && [ -x "$build/$program" ] || {
        echo "no $program in the build folder '$build'; make one with" >&2
        echo "  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release" >&2
        echo "  cmake --build build/bench --target sternregen frame_cost" >&2
        echo "and run tools/present-path-cpu.sh build/bench" >&2
        exit 1
    }
done
seconds=${SECONDS_MEASURED:-10}
source tools/private_screen.sh

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# CPU of process PID over the measured seconds, in % of one core.
measure() {
    local before after
    kill -0 "$1" 2>/dev/null || { echo "the measured process has ended" >&2; exit 1; }
    before=$(ticks "$1")
    sleep "$seconds"
    kill -0 "$1" 2>/dev/null || { echo "the measured process ended while measured" >&2; exit 1; }
    after=$(ticks "$1")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        'BEGIN { printf "%.0f %%", 100 * t / hz / s }'
}

details() {
    echo "$(awk '/^Threads/ { print $2 }' "/proc/$1/status") threads," \
        "$(awk '/^VmHWM/ { printf "%.0f MiB", $2 / 1024 }' "/proc/$1/status")"
}

for screen in 1024x768 1920x1080 2560x1440 3840x2160; do
    start_display "$screen"
    for path in software accelerated; do
        env STERNREGEN_RENDER=$path "$build/sternregen" >/dev/null 2>&1 &
        running=$!
        sleep 3
        echo "$path $screen game menu: $(measure "$running"), $(details "$running")"
        xdotool key 2
        sleep 2
        echo "$path $screen game match: $(measure "$running"), $(details "$running")"
        kill -KILL "$running"
        wait "$running" 2>/dev/null || true

        settings=()
        [ "$path" = software ] && settings=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
        # Its own report gives the wall and processor time per frame.
        env "${settings[@]}" SDL_VIDEODRIVER=x11 "$build/bench/frame_cost" \
            --frames=$((seconds * 60)) --benchmark_filter='^Match/Baseline/' \
            --benchmark_repetitions=1 2>/dev/null | awk -v what="$path $screen bare loop" '
            /^Match\/Baseline/ { printf "%s: %.0f %%, %.1f frames a second\n", what,
                100 * $4 / $2, 1000000 / $2 }'
    done
    stop_display
done

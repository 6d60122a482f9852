#!/usr/bin/env bash
# Instructions per frame of each mode and of the drawing alone that it needs, counted by
# valgrind's callgrind inside the frame procedures only. Unlike time, the count hardly moves
# with the load of the machine.
#   bench/count_instructions.sh build/bench/bench/frame_cost [frames]
set -euo pipefail
program=$1
frames=${2:-300}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Instructions per frame of one benchmark, counted only inside the given function.
per_frame() {
    valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
        --toggle-collect="$2(*" "$program" --frames="$frames" --benchmark_repetitions=1 \
        --benchmark_filter="^$1/" >/dev/null 2>"$scratch/log"
    local collected
    collected=$(sed -n 's/.*Collected : \([0-9]*\)$/\1/p' "$scratch/log")
    echo $((collected / frames))
}

for mode in SinglePlayer:playSinglePlayerFrame:drawOnlySinglePlayerFrame \
    Match:playTwoPlayerFrame:drawOnlyMatchFrame; do
    IFS=: read -r name frame drawing <<<"$mode"
    whole=$(per_frame "$name/Frame" "$frame")
    alone=$(per_frame "$name/DrawingOnly" "$drawing")
    awk -v name="$name" -v whole="$whole" -v alone="$alone" 'BEGIN {
        printf "%-13s frame %d instructions, drawing only %d, ratio %.3f\n",
            name, whole, alone, whole / alone }'
done

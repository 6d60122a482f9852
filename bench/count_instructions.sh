#!/usr/bin/env bash
# Instructions per frame of each mode and of its baseline, the same frame written straight
# against SDL, counted by valgrind's callgrind inside the frame procedures only. Unlike time,
# the count hardly moves with the load of the machine. With --check, ends with status 1 when a
# mode's frame costs more than 1.05 times its baseline, or a frame with the recorder around the
# binding more than 1.01 times the frame without.
#   bench/count_instructions.sh [--check] build/bench/bench/frame_cost [frames]
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
    check=true
    shift
fi
program=$1
frames=${2:-300}
highest_ratio=1.05
highest_recording_ratio=1.01
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Counts one benchmark's instructions inside the given function into $scratch/<name>.count.
count() {
    local log="$scratch/${1//\//-}.log"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="$2(*" \
        "$program" --frames="$frames" --benchmark_repetitions=1 --benchmark_filter="^$1/" \
        >/dev/null 2>"$log" || { cat "$log" >&2; return 1; }
    local collected
    collected=$(sed -n 's/.*Collected : \([0-9]*\)$/\1/p' "$log")
    if [ "${collected:-0}" -eq 0 ]; then
        echo "no instructions counted in $2 for $1" >&2
        return 1
    fi
    echo "$collected" >"${log%.log}.count"
}

# The six runs side by side: each is one process of its own.
pids=()
for run in SinglePlayer/Frame:playSinglePlayerFrame SinglePlayer/Baseline:playBaselineFrame \
    SinglePlayer/Recorded:playSinglePlayerFrame Match/Frame:playTwoPlayerFrame \
    Match/Baseline:playBaselineFrame Match/Recorded:playTwoPlayerFrame; do
    count "${run%%:*}" "${run#*:}" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || exit 1
done

status=0
for mode in SinglePlayer Match; do
    whole=$(($(cat "$scratch/$mode-Frame.count") / frames))
    alone=$(($(cat "$scratch/$mode-Baseline.count") / frames))
    awk -v name="$mode" -v whole="$whole" -v alone="$alone" -v highest="$highest_ratio" 'BEGIN {
        ratio = whole / alone
        above = (ratio > highest) ? " (above " highest ")" : ""
        printf "%-13s frame %d instructions, baseline %d, ratio %.3f%s\n", name, whole, alone,
            ratio, above }'
    if awk -v whole="$whole" -v alone="$alone" -v highest="$highest_ratio" \
        'BEGIN { exit !(whole / alone > highest) }'; then
        status=1
    fi
    recorded=$(($(cat "$scratch/$mode-Recorded.count") / frames))
    awk -v name="$mode" -v recorded="$recorded" -v whole="$whole" \
        -v highest="$highest_recording_ratio" 'BEGIN {
        ratio = recorded / whole
        above = (ratio > highest) ? " (above " highest ")" : ""
        printf "%-13s recorded %d instructions, %d more than the frame, ratio %.4f%s\n", name,
            recorded, recorded - whole, ratio, above }'
    if awk -v recorded="$recorded" -v whole="$whole" -v highest="$highest_recording_ratio" \
        'BEGIN { exit !(recorded / whole > highest) }'; then
        status=1
    fi
done
if $check; then
    exit "$status"
fi

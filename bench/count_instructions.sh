#!/usr/bin/env bash
# Instructions per frame of each mode and of its baseline, the same frame written straight
# against SDL, counted by valgrind's callgrind inside the frame procedures only and on the main
# thread only (the mixer's thread follows the wall clock, not the frames). Unlike time, the
# count hardly moves with the load of the machine: a clean tree is within 0.2 % of its
# baseline. Every run must have played the same number of frames.
#   bench/count_instructions.sh [--check | --planted] build/bench/bench/frame_cost [frames]
# --check ends with status 1 when a mode's frame costs more than 1.01 times its baseline, a
# frame with the recorder around the binding more than 1.01 times the frame without, or an
# online frame (under the net binding, with its check) more than 1.01 times the local match's.
# --planted adds a full-screen fill to each of the game's frames and ends with status 1
# unless the check catches it in both modes. Any other failure ends with status 2.
set -euo pipefail
mode=report
if [ "${1:-}" = --check ] || [ "${1:-}" = --planted ]; then
    mode=${1#--}
    shift
fi
program=$1
frames=${2:-300}
highest_ratio=1.01
highest_recording_ratio=1.01
highest_online_ratio=1.01
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
planted=()
[ "$mode" = planted ] && planted=(--plant-fill)

# Counts one benchmark's instructions inside the given function into $scratch/<name>.count.
count() {
    local name=${1//\//-}
    local log="$scratch/$name.log"
    local extra=()
    [[ $1 == */Frame ]] && extra=("${planted[@]}")
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$scratch/$name.out" \
        --toggle-collect="$2(*" "$program" --frames="$frames" --benchmark_repetitions=1 \
        --benchmark_filter="^$1/" "${extra[@]}" >"$scratch/$name.stdout" 2>"$log" ||
        { cat "$log" >&2; return 1; }
    local ran
    ran=$(awk -v name="$1/" 'index($1, name) == 1 { print $NF }' "$scratch/$name.stdout")
    if [ "$ran" != "$frames" ]; then
        echo "$1 played ${ran:-no} frames, not $frames" >&2
        return 1
    fi
    # Thread 1 is the main thread, which plays every frame.
    local collected
    collected=$(sed -n 's/^summary: \([0-9]*\)$/\1/p' "$scratch/$name.out-01" 2>/dev/null || true)
    if [ "${collected:-0}" -eq 0 ]; then
        echo "no instructions counted in $2 for $1" >&2
        return 1
    fi
    echo "$collected" >"$scratch/$name.count"
}

# The seven runs side by side: each is one process of its own.
pids=()
for run in SinglePlayer/Frame:playSinglePlayerFrame SinglePlayer/Baseline:playBaselineFrame \
    SinglePlayer/Recorded:playSinglePlayerFrame Match/Frame:playTwoPlayerFrame \
    Match/Baseline:playBaselineFrame Match/Recorded:playTwoPlayerFrame \
    "Match/Online:*::playOnlineFrame"; do
    count "${run%%:*}" "${run#*:}" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || exit 2
done

above=0
recording_above=0
for game in SinglePlayer Match; do
    whole=$(($(cat "$scratch/$game-Frame.count") / frames))
    alone=$(($(cat "$scratch/$game-Baseline.count") / frames))
    awk -v name="$game" -v whole="$whole" -v alone="$alone" -v highest="$highest_ratio" 'BEGIN {
        ratio = whole / alone
        above = (ratio > highest) ? " (above " highest ")" : ""
        printf "%-13s frame %d instructions, baseline %d, ratio %.4f%s\n", name, whole, alone,
            ratio, above }'
    if awk -v whole="$whole" -v alone="$alone" -v highest="$highest_ratio" \
        'BEGIN { exit !(whole / alone > highest) }'; then
        above=$((above + 1))
    fi
    # The planted fill goes into the frame alone, so only the check compares the recording.
    [ "$mode" = planted ] && continue
    recorded=$(($(cat "$scratch/$game-Recorded.count") / frames))
    awk -v name="$game" -v recorded="$recorded" -v whole="$whole" \
        -v highest="$highest_recording_ratio" 'BEGIN {
        ratio = recorded / whole
        above = (ratio > highest) ? " (above " highest ")" : ""
        printf "%-13s recorded %d instructions, %d more than the frame, ratio %.4f%s\n", name,
            recorded, recorded - whole, ratio, above }'
    if awk -v recorded="$recorded" -v whole="$whole" -v highest="$highest_recording_ratio" \
        'BEGIN { exit !(recorded / whole > highest) }'; then
        recording_above=$((recording_above + 1))
    fi
done
online_above=0
if [ "$mode" != planted ]; then
    whole=$(($(cat "$scratch/Match-Frame.count") / frames))
    online=$(($(cat "$scratch/Match-Online.count") / frames))
    awk -v online="$online" -v whole="$whole" -v highest="$highest_online_ratio" 'BEGIN {
        ratio = online / whole
        above = (ratio > highest) ? " (above " highest ")" : ""
        printf "%-13s online %d instructions, %d more than the frame, ratio %.4f%s\n", "Match",
            online, online - whole, ratio, above }'
    if awk -v online="$online" -v whole="$whole" -v highest="$highest_online_ratio" \
        'BEGIN { exit !(online / whole > highest) }'; then
        online_above=1
    fi
fi
case $mode in
check) [ "$above" -eq 0 ] && [ "$recording_above" -eq 0 ] && [ "$online_above" -eq 0 ] || exit 1 ;;
planted)
    if [ "$above" -ne 2 ]; then
        echo "the planted full-screen fill went unseen" >&2
        exit 1
    fi
    ;;
esac

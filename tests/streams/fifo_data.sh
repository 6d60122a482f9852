#!/usr/bin/env bash
# A FIFO in place of a data file never blocks the start: the font's is refused at once with
# its message, the icon's is skipped until the game's own load refuses it, a sound's is skipped
# with the one line about sound. Before the display is open SIGTERM ends the game at once.
set -uo pipefail
game=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
credits=$'Programming and Graphics \n   Quellmar'

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check <file> <status> <stdout> <stderr>: the game is sent SIGTERM after 2 s if still running.
check() {
    rm -rf "$dir/run"
    mkdir -p "$dir/run"
    cp -r "$data" "$dir/run/data"
    rm "$dir/run/data/$1"
    mkfifo "$dir/run/data/$1"
    (cd "$dir/run" && timeout --preserve-status -k 2 2 "$game" >"$dir/out" 2>"$dir/err")
    local status=$?
    [ "$status" = "$2" ] || fail "$1: status $status, not $2"
    [ "$(cat "$dir/out")" = "$3" ] || fail "$1: standard output was '$(cat "$dir/out")'"
    [ "$(cat "$dir/err")" = "$4" ] || fail "$1: standard error was '$(cat "$dir/err")'"
}

check Oskalun.ttf 1 $'Can\'t load font: \ndata/Oskalun.ttf is not a regular file' ""
# Still in the menu when SIGTERM comes: killed by it.
check Ship.bmp 143 "$credits" ""
check sounds/winner.wav 143 "$credits" \
    "sternregen: playing without sound: data/sounds/winner.wav: not a regular file"

[ "$failures" = 0 ] || exit 1
echo "FIFOs in place of data files never block the start"

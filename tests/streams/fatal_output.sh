#!/usr/bin/env bash
# Runs the game where it must fail at once and checks that its message reaches a reader: on
# standard output when that works, on standard error when standard output is closed, full
# (/dev/full) or a pipe without a reader; the status is 1 in every case.
set -uo pipefail
game=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A pipe whose reader has gone: the fifo opened for reading and writing lets the write end
# open at once, then the only reader closes.
run_with_reader_gone() {
    rm -f "$dir/fifo"
    mkfifo "$dir/fifo"
    exec 4<>"$dir/fifo" 5>"$dir/fifo" 4<&-
    "$@" >&5 2>"$dir/stderr"
    local status=$?
    exec 5>&-
    return $status
}

# check <case> <stdout pattern> <stderr pattern> <command ...>: shell patterns, so that SDL's
# own wording may change.
check() {
    local name=$1 want_out=$2 want_err=$3
    shift 3
    local status
    case $name in
    closed*) (cd "$dir/run" && timeout 20 "$@" >&- 2>"$dir/stderr"); status=$? ;;
    full*) (cd "$dir/run" && timeout 20 "$@" >/dev/full 2>"$dir/stderr"); status=$? ;;
    reader*) (cd "$dir/run" && run_with_reader_gone timeout 20 "$@"); status=$? ;;
    *) (cd "$dir/run" && timeout 20 "$@" >"$dir/stdout" 2>"$dir/stderr"); status=$? ;;
    esac
    [ "$status" = 1 ] || fail "$name: status $status, not 1"
    if [ -n "$want_out" ] || [[ $name == file* ]]; then
        [[ $(cat "$dir/stdout") == $want_out ]] || fail "$name: standard output was '$(cat "$dir/stdout")'"
    fi
    # Without data/ the sounds are missing too; the game's one line about that is not the
    # message under test.
    local err
    err=$(grep -v '^sternregen: playing without sound: ' "$dir/stderr")
    [[ $err == $want_err ]] || fail "$name: standard error was '$(cat "$dir/stderr")'"
}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# SDL's own words; newer versions add why the file could not be opened.
no_font=$'Can\'t load font: \nCouldn\'t open data/Oskalun.ttf'*
credits=$'Programming and Graphics \n   Quellmar'
no_video=$'Can\'t init SDL: \n?*'

# No data/ at all: the menu's font is missing before the credits are written.
mkdir -p "$dir/run"
check "file, no font" "$no_font" "" "$game"
for where in closed full "reader gone"; do
    check "$where, no font" "" "$no_font" "$game"
done

# With the data but a video driver that does not exist: the credits go first, and with no
# reader the game must not die of SIGPIPE on them.
cp -r "$data" "$dir/run/data"
check "file, no video" "$credits"$'\n'"$no_video" "" env SDL_VIDEODRIVER=unknown "$game"
for where in closed full "reader gone"; do
    check "$where, no video" "" "$no_video" env SDL_VIDEODRIVER=unknown "$game"
done

[ "$failures" = 0 ] || exit 1
echo "fatal messages reach a reader in every case"

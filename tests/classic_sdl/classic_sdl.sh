#!/usr/bin/env bash
# The game on the classic SDL 1.2 (libsdl1.2debian) instead of sdl12-compat, as on a system
# where another game brought that library: the library is fetched with apt-get download (no
# root needed), unpacked into CACHE and put first with LD_LIBRARY_PATH, so the system keeps its
# own. The real binary starts headless and runs its menu until SIGTERM ends it, and whole games
# run through the headless tests.
# Usage: classic_sdl.sh GAME UNIT_TESTS CACHE
set -uo pipefail
game=$1
unit_tests=$2
mkdir -p "$3"
cache=$(cd "$3" && pwd)
skip() {
    echo "skipped: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

libdir=$cache/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -dumpmachine)
if [ ! -e "$libdir/libSDL-1.2.so.0" ]; then
    command -v apt-get >/dev/null || skip "no apt-get to fetch libsdl1.2debian"
    rm -rf "$cache"
    mkdir -p "$cache/debs"
    (cd "$cache/debs" && apt-get download libsdl1.2debian >"$cache/log" 2>&1) ||
        skip "apt-get download libsdl1.2debian failed (no network?): $(tail -1 "$cache/log")"
    # Its libraries that this system lacks come along (libcaca0 where nothing else brought it).
    for package in $(dpkg-deb -f "$cache"/debs/libsdl1.2debian_*.deb Depends | tr ',' '\n' |
        awk '{ print $1 }'); do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            (cd "$cache/debs" && apt-get download "$package" >>"$cache/log" 2>&1) ||
            skip "apt-get download $package failed: $(tail -1 "$cache/log")"
    done
    for deb in "$cache"/debs/*.deb; do
        dpkg-deb -x "$deb" "$cache/root" || fail "dpkg-deb -x $deb failed"
    done
fi
unresolved=$(LD_LIBRARY_PATH=$libdir ldd "$libdir/libSDL-1.2.so.0" | grep 'not found')
[ -z "$unresolved" ] || skip "the classic SDL 1.2 needs libraries missing here: $unresolved"
export LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
dir=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$dir"' EXIT

# The real start: command line, signals, the window's name and icon, sound, the menu.
"$game" >"$dir/stdout" 2>"$dir/stderr" &
pid=$!
for _ in $(seq 50); do
    grep -q "$libdir/libSDL-1.2.so" "/proc/$pid/maps" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "$libdir/libSDL-1.2.so" "/proc/$pid/maps" 2>/dev/null ||
    { wait "$pid"; fail "the game did not run on the classic library (status $?): $(cat "$dir/stderr")"; }
# The menu is up well within this time; a crash at the start comes long before.
sleep 2
kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the game ended by itself with status $?: $(cat "$dir/stderr")"; }
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
[ "$status" -eq $((128 + 15)) ] || fail "SIGTERM ended the game with status $status: $(cat "$dir/stderr")"
grep -q "Quellmar" "$dir/stdout" || fail "no credits on standard output: $(cat "$dir/stdout")"

# Whole games of each mode, the menu around them, and the window's name.
"$unit_tests" --gtest_filter='MainMenuTest.KeysOneAndThree*:TwoPlayerMatch.WholeMatches*:SinglePlayerGameTest.ALongGame*:WindowIdentity.*' \
    >"$dir/unit" 2>&1 || { cat "$dir/unit" >&2; fail "the headless games failed on the classic library"; }
grep -q '\[  PASSED  \] 5 tests' "$dir/unit" || { cat "$dir/unit" >&2; fail "not the five headless tests ran"; }
echo "classic SDL 1.2: passed"

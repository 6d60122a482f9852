#!/usr/bin/env bash
# OpenGL drivers that are missing, hang as they load or crash: the present-path probe gives no
# answer, so the game takes SDL's software path without loading the driver itself, and reaches
# its menu at the end of the credits wait. The probe's child holds none of the game's standard
# streams, is gone once the menu shows, and dies with a game that is killed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
hang_driver=$2
crash_driver=$3

opengl_drivers() {
    grep -o -E '[a-z0-9]+_dri\.so' "/proc/$GAME_PID/maps" | sort -u | tr '\n' ' '
}

e2e_start_display

for run in "missing /nonexistent" "hang $hang_driver" "crash $crash_driver"; do
    read -r name folder <<<"$run"
    started=$(e2e_now_ms)
    LIBGL_DRIVERS_PATH=$folder e2e_start_game "$game"
    e2e_wait_for_menu 10 || e2e_fail "$name driver: no menu (status of the game: $(
        e2e_wait_exit 0 && echo "$GAME_STATUS"))"
    shown=$(($(e2e_now_ms) - started))
    children=$(ps -o pid=,stat= --ppid "$GAME_PID")
    [ -z "$children" ] || e2e_fail "$name driver: the probe's child is still there: $children"
    drivers=$(opengl_drivers)
    [ -z "$drivers" ] || e2e_fail "$name driver: the game loaded $drivers"
    echo "$name driver: the menu after $shown ms (screenshots every 0.2 s), no child, no driver"
    [ "$shown" -lt 5000 ] || e2e_fail "$name driver: the menu took $shown ms"
    e2e_quit_with_key_3
done

# The game killed while its probe hangs: the child goes with it, and never had the game's
# standard output.
LIBGL_DRIVERS_PATH=$hang_driver e2e_start_game "$game"
child=""
for _ in $(seq 50); do
    child=$(ps -o pid= --ppid "$GAME_PID" | tr -d ' ')
    [ -n "$child" ] && break
    sleep 0.01
done
[ -n "$child" ] || e2e_fail "no probe child seen"
output=$(readlink "/proc/$child/fd/1")
[ "$output" = /dev/null ] || e2e_fail "the probe's child holds the standard output $output"
kill -KILL "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
# Running, not a zombie that an init without reaping would keep.
alive() {
    [ -r "/proc/$1/stat" ] && [ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" != Z ]
}
for _ in $(seq 100); do
    alive "$child" || break
    sleep 0.01
done
! alive "$child" || e2e_fail "the probe's child outlived the killed game"
echo "broken OpenGL drivers end-to-end: passed"

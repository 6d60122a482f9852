#!/usr/bin/env bash
# The present path on a display whose OpenGL is a software rasteriser (Xvfb's is llvmpipe): by
# itself the game takes SDL's software path and never keeps OpenGL loaded; forced to the
# accelerated path it draws through OpenGL. On both it shows the menu, plays a game and ends
# with key 3.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

# The OpenGL libraries that the game's process has mapped, by name.
opengl_libraries() {
    grep -o -E '(libGL[A-Za-z_]*|[a-z0-9]+_dri)\.so[.0-9]*' "/proc/$GAME_PID/maps" | sort -u |
        tr '\n' ' '
}

# Plays a single-player game from the menu back to the menu, then ends with key 3.
play_and_quit() {
    e2e_hold_key 1 0.3
    e2e_wait_for_red 900 50 60 25 10 || e2e_fail "$1: no \"Punkte:\" after key 1"
    e2e_wait_for_red_change 970 50 40 25 6 || e2e_fail "$1: the score did not change"
    e2e_escape_back_to_menu 450 350 200 40
    e2e_quit_with_key_3
}

e2e_start_display

e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "chosen by itself: the menu did not appear"
libraries=$(opengl_libraries)
[ -z "$libraries" ] || e2e_fail "chosen by itself: OpenGL is loaded ($libraries)"
play_and_quit "chosen by itself"

STERNREGEN_RENDER=accelerated e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "accelerated: the menu did not appear"
libraries=$(opengl_libraries)
echo "accelerated: $libraries"
[[ "$libraries" == *_dri.so* ]] || e2e_fail "accelerated: no OpenGL driver loaded ($libraries)"
play_and_quit "accelerated"
echo "present-path end-to-end: passed"

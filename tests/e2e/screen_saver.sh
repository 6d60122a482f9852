#!/usr/bin/env bash
# The screen saver as the X server sees it: it may start in the menu, it is held off in a game,
# and it may start in the menu again after the game. Each check gives the server a timeout of
# one second and reads its state a little later from its screen saver extension.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1
state_probe=$2
e2e_require xset

e2e_start_display
"$state_probe" >/dev/null || { echo "skipped: the X server's screen saver state cannot be read"; exit 77; }

# expect_saver STATE WHERE: idle for two seconds with a timeout of one, the server's state.
expect_saver() {
    local state
    xset s 1 1
    sleep 2
    state=$("$state_probe")
    xset s 600 600
    xset s reset
    [ "$state" = "$1" ] || e2e_fail "the screen saver is $state $2, not $1"
}

e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
expect_saver on "in the menu"
e2e_hold_key 1 0.3
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the single-player game did not start"
expect_saver off "in a game"
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the game"
expect_saver on "in the menu after a game"
e2e_quit_with_key_3
echo "the screen saver: allowed in the menu, held off in a game, allowed again after it"

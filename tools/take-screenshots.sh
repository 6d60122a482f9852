#!/usr/bin/env bash
# Takes the README's screenshots docs/menu.png, docs/single-player.png and docs/two-player.png
# from the real game on a private Xvfb screen, shrunk to half size. Run it after changing the
# sprites or the texts, with the game's binary (build/test/sternregen unless given), and
# commit the result. Needs xvfb, xdotool and imagemagick (tools/install-deps.sh test).
set -uo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/lib.sh
game=$(realpath "${1:-build/test/sternregen}")
[ -x "$game" ] || e2e_fail "no game binary at $game; build it first"

shoot() {
    e2e_screenshot "$E2E_DIR/shot.png" || e2e_fail "could not take the screenshot for $1"
    convert "$E2E_DIR/shot.png" -scale 50% -strip "docs/$1.png" || e2e_fail "could not write docs/$1.png"
    echo "docs/$1.png"
}

mkdir -p docs
e2e_start_display
e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
shoot menu

# A few seconds into each game, so that the asteroids have come down into the picture.
e2e_hold_key 1 0.3
e2e_wait_for_red 900 50 60 25 10 || e2e_fail "the single-player game did not start"
e2e_hold_key Left 0.4
sleep 2
shoot single-player
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back"

e2e_hold_key 2 0.3
e2e_wait_for_red 800 50 12 25 10 || e2e_fail "the two-player match did not start"
e2e_hold_key a 0.4
sleep 2
shoot two-player
e2e_hold_key Escape 0.3
e2e_wait_for_menu 15 || e2e_fail "the menu did not come back"

e2e_quit_with_key_3

#!/usr/bin/env bash
# The start menu of the real game on a 1024 x 768 X screen.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

e2e_start_display

e2e_start_game "$game"
e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
sleep 0.5
e2e_screenshot "$E2E_DIR/menu.png"
for y in 300 350 400; do
    # Red begins at the entry's corner: within its first pixels, none left of or above it.
    [ "$(e2e_red_pixels 400 "$y" 12 30)" -gt 0 ] || e2e_fail "no red text starting at (400, $y)"
    [ "$(e2e_red_pixels 380 "$y" 20 30)" -eq 0 ] || e2e_fail "red left of (400, $y)"
done
[ "$(e2e_red_pixels 400 280 400 20)" -eq 0 ] || e2e_fail "red above the first entry"
lit=$(e2e_lit_pixels_outside "$E2E_DIR/menu.png" 400 300 400 140)
[ "$lit" -eq 0 ] || e2e_fail "$lit pixels lit outside the entries"

e2e_quit_with_key_3
printf 'Programming and Graphics \n   Quellmar\n' | cmp -s - "$E2E_DIR/stdout" ||
    e2e_fail "credits on standard output were: $(cat "$E2E_DIR/stdout")"

SDL_VIDEODRIVER=nonexistent e2e_start_game "$game"
e2e_wait_exit 10 || e2e_fail "an impossible video driver did not end the game"
[ "$GAME_STATUS" -eq 1 ] || e2e_fail "an impossible video driver gave status $GAME_STATUS"
expected=$(printf 'Programming and Graphics \n   Quellmar\nCan'"'"'t init SDL: \n')
[ "$(head -n 3 "$E2E_DIR/stdout")" = "$expected" ] ||
    e2e_fail "impossible video driver printed: $(cat "$E2E_DIR/stdout")"
echo "menu end-to-end: passed"

#!/usr/bin/env bash
# The real game's sound through SDL's disk audio driver, which writes the mixed samples to a
# file at the pace they would play: the menu alone is silent, a single-player game sounds by
# its crash, and STERNREGEN_SOUND=0 keeps the whole run silent. Without a sound device the
# game plays just the same and says so in one line.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$1

# The shipped assets, with wide flat asteroids that hit the ship soon after the grace period.
mkdir -p "$E2E_DIR/play"
cp -r data "$E2E_DIR/play/"
convert -size 1000x8 'xc:rgb(0,120,0)' "BMP3:$E2E_DIR/play/data/Asteroid.bmp"
cd "$E2E_DIR/play" || e2e_fail "no folder to play in"

audio_bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }

# The bytes of FILE from OFFSET on that are not silence (16-bit zero samples).
sounding_bytes() {
    tail -c +"$(($2 + 1))" "$1" | tr -d '\000' | wc -c
}

# Plays one game to its crash and back to the menu, then ends the program with key 3. Sets
# MENU_END and HUD_SHOWN to the size of the audio file at those moments.
play_to_the_crash() {
    local audio=$1
    e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
    sleep 1
    MENU_END=$(audio_bytes "$audio")
    e2e_hold_key 1 0.3
    e2e_wait_for_red 900 50 60 25 10 || e2e_fail "no \"Punkte:\" after key 1"
    sleep 0.5 # the menu's own effect is over
    HUD_SHOWN=$(audio_bytes "$audio")
    e2e_wait_for_red 450 350 200 40 30 || e2e_fail "no \"GAME OVER\" near (450, 350)"
    e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after the crash"
    e2e_quit_with_key_3
}

no_errors() {
    [ ! -s "$E2E_DIR/stderr" ] || e2e_fail "standard error: $(cat "$E2E_DIR/stderr")"
}

e2e_start_display

export SDL_AUDIODRIVER=disk
SDL_DISKAUDIOFILE="$E2E_DIR/on.raw" e2e_start_game "$game"
play_to_the_crash "$E2E_DIR/on.raw"
no_errors
[ "$MENU_END" -gt 0 ] || e2e_fail "no audio written while the menu showed"
head -c "$MENU_END" "$E2E_DIR/on.raw" | cmp -s - <(head -c "$MENU_END" /dev/zero) ||
    e2e_fail "the menu alone was not silent"
[ "$(sounding_bytes "$E2E_DIR/on.raw" "$HUD_SHOWN")" -gt 0 ] ||
    e2e_fail "silence from the start of the game through its crash and end"

STERNREGEN_SOUND=0 SDL_DISKAUDIOFILE="$E2E_DIR/off.raw" e2e_start_game "$game"
play_to_the_crash "$E2E_DIR/off.raw"
no_errors
[ "$(audio_bytes "$E2E_DIR/off.raw")" -gt "$HUD_SHOWN" ] || e2e_fail "no audio written"
[ "$(sounding_bytes "$E2E_DIR/off.raw" 0)" -eq 0 ] || e2e_fail "STERNREGEN_SOUND=0 was not silent"

SDL_AUDIODRIVER=no-such-driver e2e_start_game "$game"
play_to_the_crash /dev/null
[ "$(wc -l <"$E2E_DIR/stderr")" -eq 1 ] && grep -q '^sternregen: playing without sound: ' "$E2E_DIR/stderr" ||
    e2e_fail "without a sound device, standard error was: $(cat "$E2E_DIR/stderr")"

echo "sound end-to-end: passed"

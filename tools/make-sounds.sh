#!/usr/bin/env bash
# Makes the sound effects data/sounds/*.wav with sox: square and sine tones and noise, shaped
# by fades and filters. Mono, 8 bits at 11025 Hz keeps them small and fits the pixel art.
# Every effect peaks at -10 dBFS, so that three at once still do not clip. sox runs with -R
# (its fixed random seed) and without dither, so a rerun writes the same bytes.
# Run it after changing an effect and commit the result; given a folder, it writes there.
set -euo pipefail
out=$(realpath -m "${1:-$(dirname "$0")/../data/sounds}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

rate=11025
sox_() {
    sox -R -D "$@"
}

# tone FILE SECONDS WAVE FREQUENCY[-TO]: one note of 16 bits with short fades against clicks.
tone() {
    sox_ -n -r "$rate" -c 1 -b 16 "$1" synth "$2" "$3" "$4" fade 0.005 "$2" 0.02
}

# finish NAME FILE...: the pieces one after the other, levelled and written as 8 bits.
finish() {
    local name=$1
    shift
    sox_ "$@" -r "$rate" -c 1 -b 8 -e unsigned-integer "$out/$name.wav" gain -n -10
    echo "$name.wav: $(soxi -D "$out/$name.wav") s, $(stat -c %s "$out/$name.wav") bytes"
}

# Keys 1 and 2 in the menu: a short step up.
tone "$work/m1.wav" 0.05 square 660
tone "$work/m2.wav" 0.07 square 990
finish menu_choice "$work/m1.wav" "$work/m2.wav"

# A bonus caught: three quick rising notes.
tone "$work/b1.wav" 0.05 square 1047
tone "$work/b2.wav" 0.05 square 1319
tone "$work/b3.wav" 0.10 square 1568
finish bonus_catch "$work/b1.wav" "$work/b2.wav" "$work/b3.wav"

# The single-player crash: a burst of brown noise that falls away, under a low rumble.
sox_ -n -r "$rate" -c 1 -b 16 "$work/e1.wav" synth 0.8 brownnoise fade 0 0.8 0.7 lowpass 1800
sox_ -n -r "$rate" -c 1 -b 16 "$work/e2.wav" synth 0.8 square 90-40 fade 0 0.8 0.6 gain -6
sox_ -m "$work/e1.wav" "$work/e2.wav" "$work/e3.wav"
finish explosion "$work/e3.wav"

# "GAME OVER": four falling notes, the last one long.
tone "$work/g1.wav" 0.16 square 392
tone "$work/g2.wav" 0.16 square 330
tone "$work/g3.wav" 0.16 square 262
tone "$work/g4.wav" 0.42 square 196
finish game_over "$work/g1.wav" "$work/g2.wav" "$work/g3.wav" "$work/g4.wav"

# An asteroid hits a ship in the match: a short thud of noise.
sox_ -n -r "$rate" -c 1 -b 16 "$work/h1.wav" synth 0.14 whitenoise fade 0 0.14 0.12 lowpass 900
finish asteroid_hit "$work/h1.wav"

# The two ships pushed apart: a quick falling sine.
tone "$work/p1.wav" 0.12 sine 500-150
finish ships_pushed "$work/p1.wav"

# Each of the countdown's last steps: a dry tick.
tone "$work/t1.wav" 0.04 square 1200
finish countdown_tick "$work/t1.wav"

# The winner: a rising arpeggio and a held top note.
tone "$work/w1.wav" 0.12 square 523
tone "$work/w2.wav" 0.12 square 659
tone "$work/w3.wav" 0.12 square 784
tone "$work/w4.wav" 0.60 square 1047
finish winner "$work/w1.wav" "$work/w2.wav" "$work/w3.wav" "$work/w4.wav"

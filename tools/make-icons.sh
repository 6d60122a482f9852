#!/usr/bin/env bash
# Makes the desktop icons packaging/icons/NxN/sternregen.png from the ship sprite with
# ImageMagick: the colour key becomes transparent, and the pixel art is scaled by a whole
# factor with nearest-neighbour sampling so that it stays sharp. A size that no whole factor
# reaches gets the largest one that fits, centred on a transparent square.
# Run it after changing data/Ship.bmp and commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."

sprite=data/Ship.bmp
read -r width height < <(identify -format '%w %h\n' "$sprite")
[ "$width" -eq "$height" ] || { echo "$sprite is not square" >&2; exit 1; }

for size in 32 48 64 128 256; do
    if [ "$size" -ge "$width" ]; then
        scaled=$((size / width * width))
    else
        divisor=$(((width + size - 1) / size))
        while [ $((width % divisor)) -ne 0 ]; do
            divisor=$((divisor + 1))
        done
        scaled=$((width / divisor))
    fi
    mkdir -p "packaging/icons/${size}x${size}"
    convert "$sprite" -transparent 'rgb(254,254,254)' -sample "${scaled}x${scaled}" \
        -background none -gravity center -extent "${size}x${size}" -strip \
        "PNG32:packaging/icons/${size}x${size}/sternregen.png"
    echo "packaging/icons/${size}x${size}/sternregen.png: the sprite at ${scaled} px"
done

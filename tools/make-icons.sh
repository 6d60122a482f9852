#!/usr/bin/env bash
# Makes the desktop icons packaging/icons/NxN/sternregen.png from the ship sprite with
# ImageMagick: the colour key becomes transparent, and the pixel art is scaled to the icon's
# size with nearest-neighbour sampling, so that it stays sharp and every icon fills its square
# as the sprite fills its own. Where the sizes are whole multiples (16, 32, 128, 256 of a 64 px
# sprite) every pixel keeps its shape; at 22, 24 and 48 some rows and columns are dropped
# evenly instead of padding a smaller picture.
# Run it after changing data/Ship.bmp and commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."

sprite=data/Ship.bmp
read -r width height < <(identify -format '%w %h\n' "$sprite")
[ "$width" -eq "$height" ] || { echo "$sprite is not square" >&2; exit 1; }

for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "packaging/icons/${size}x${size}"
    convert "$sprite" -transparent 'rgb(254,254,254)' -sample "${size}x${size}" -strip \
        "PNG32:packaging/icons/${size}x${size}/sternregen.png"
    echo "packaging/icons/${size}x${size}/sternregen.png: $(convert \
        "packaging/icons/${size}x${size}/sternregen.png" -format '%@' info:) drawn"
done

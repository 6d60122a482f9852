#!/usr/bin/env bash
# Alt+Enter out of the whole screen on a small screen under a window manager (openbox): the
# shrunk window lands inside the screen's work area, frame and all, centred within a pixel.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_require openbox xprop xwininfo
game=$1

# The frame's outer edges as LEFT TOP RIGHT BOTTOM, from the window's place and the frame's
# extents that the window manager gives it.
frame_edges() {
    local x y w h extents
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print x, y, w, h }')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

for run in "640 480 512x384" "800 600 671x503"; do
    read -r width height window <<<"$run"
    e2e_stop_screen
    e2e_start_display "${width}x${height}"
    e2e_start_window_manager
    e2e_start_game "$game"
    id=$(e2e_game_window)
    sleep 1
    xdotool windowfocus --sync "$id"
    xdotool key --window "$id" alt+Return
    placed=""
    for _ in $(seq 50); do
        sleep 0.2
        size=$(xwininfo -id "$id" |
            awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
        [ "$size" = "$window" ] || continue
        read -r left top right bottom < <(frame_edges "$id")
        if [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$width" ] &&
            [ "$bottom" -le "$height" ]; then
            placed=yes
            break
        fi
    done
    [ -n "$placed" ] || e2e_fail "${width}x${height}: the $size window's frame spans" \
        "($(frame_edges "$id")), not inside the screen"
    [ $((left - (width - right))) -ge -1 ] && [ $((left - (width - right))) -le 1 ] &&
        [ $((top - (height - bottom))) -ge -1 ] && [ $((top - (height - bottom))) -le 1 ] ||
        e2e_fail "${width}x${height}: the frame at ($left $top $right $bottom) is not centred"
    echo "${width}x${height}: the $size window's frame spans ($left $top)-($right $bottom)"
    kill "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
done
echo "window fit end-to-end: passed"

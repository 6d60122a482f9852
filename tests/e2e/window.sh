#!/usr/bin/env bash
# The window and full-screen modes of the real binary under a window manager (openbox), the
# window's frame centred on the screen, and the command line: --help and --version without a
# display, an unknown argument only named.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_require openbox xprop xwininfo
game=$1

# --help and --version, and -h and -V alike, end at once with status 0 and open no display.
for option in --help --version -h -V; do
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=nonexistent "$game" "$option" \
        >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    status=$?
    [ "$status" -eq 0 ] || e2e_fail "$option ended with status $status: $(cat "$E2E_DIR/err")"
    [ ! -s "$E2E_DIR/err" ] || e2e_fail "$option wrote on standard error: $(cat "$E2E_DIR/err")"
done
env -u DISPLAY "$game" --help | head -n 1 | grep -q '^Usage: sternregen ' || e2e_fail "--help shows no usage"
version=$(dpkg-parsechangelog -l "$(dirname "$0")/../../packaging/changelog" -S Version)
[ "$(env -u DISPLAY "$game" --version | head -n 1)" = "sternregen $version" ] ||
    e2e_fail "--version printed $(env -u DISPLAY "$game" --version), not sternregen $version"
[ "$("$game" -h)" = "$("$game" --help)" ] || e2e_fail "-h prints other than --help"
[ "$("$game" -V)" = "$("$game" --version)" ] || e2e_fail "-V prints other than --version"

# The window's inner size as WxH, and whether the window manager holds it full screen.
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
is_full_screen() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }

# Waits up to 10 s for the window to be SIZE and full screen ("full") or not ("window").
wait_for_mode() {
    local deadline=$((SECONDS + 10))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ "$(window_size "$1")" = "$3" ]; then
            if [ "$2" = full ] && is_full_screen "$1"; then return 0; fi
            if [ "$2" = window ] && ! is_full_screen "$1"; then return 0; fi
        fi
        sleep 0.2
    done
    e2e_fail "the game's window is $(window_size "$1"), $(is_full_screen "$1" && echo full screen || echo not full screen), not $2 at $3"
}

# Red pixels in the rectangle X Y W H of the game's window.
window_red_pixels() {
    import -window "$1" "$E2E_DIR/window.png" 2>/dev/null || { echo 0; return; }
    convert "$E2E_DIR/window.png" -crop "$4x$5+$2+$3" +repage -fx 'r>0.75 && g<0.3 && b<0.3' \
        -format '%[fx:round(mean*w*h)]' info:
}

# Waits up to 10 s for red in the window's rectangle X Y W H.
wait_for_window_red() {
    local deadline=$((SECONDS + 10))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(window_red_pixels "$@")" -gt 0 ] && return 0
        sleep 0.2
    done
    return 1
}

# Waits up to 5 s for the window's frame, title bar included, to be centred on a screen of
# WxH within a pixel.
wait_for_centred_frame() {
    local deadline=$((SECONDS + 5)) x y w h l r t b
    while [ "$SECONDS" -lt "$deadline" ]; do
        read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 }
            /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
            END { print x, y, w, h }')
        read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        if [ -n "$b" ]; then
            local dx=$((x - l - (${2%x*} - w - l - r) / 2)) dy=$((y - t - (${2#*x} - h - t - b) / 2))
            [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] && return 0
        fi
        sleep 0.2
    done
    e2e_fail "the window's frame is not centred: client at $x,$y ${w}x$h, frame extents $l $r $t $b"
}

window_menu_shown() { wait_for_window_red "$1" 400 300 300 130; }
window_score_shown() { wait_for_window_red "$1" 900 50 60 25; }

alt_enter() {
    xdotool windowfocus --sync "$1"
    xdotool key alt+Return
}

# On a screen with room for it: a 1024 x 768 window, Alt+Enter to the whole screen and back,
# and a choice that holds for the games that open the display again.
e2e_start_display 1280x1024
e2e_start_window_manager
e2e_start_game "$game" --window --from-a-launcher
id=$(e2e_game_window)
wait_for_mode "$id" window 1024x768
wait_for_centred_frame "$id" 1280x1024
window_menu_shown "$id" || e2e_fail "no menu in the window"
[ "$(cat "$E2E_DIR/stderr")" = "sternregen: ignoring the argument \"--from-a-launcher\"" ] ||
    e2e_fail "standard error was: $(cat "$E2E_DIR/stderr")"

alt_enter "$id"
wait_for_mode "$id" full 1280x1024
alt_enter "$id"
wait_for_mode "$id" window 1024x768
wait_for_centred_frame "$id" 1280x1024
window_menu_shown "$id" || e2e_fail "no menu in the window after full screen and back"

# A game started in the window opens the display again as a window, and so does the next.
for game_number in 1 2; do
    xdotool windowfocus --sync "$id"
    e2e_hold_key 1 0.3
    window_score_shown "$id" || e2e_fail "game $game_number shows no score in the window"
    wait_for_mode "$id" window 1024x768
    e2e_hold_key Escape 0.3
    window_menu_shown "$id" || e2e_fail "no menu after game $game_number"
done

# In a game: to the whole screen and back, and the game goes on drawing in the window.
e2e_hold_key 1 0.3
window_score_shown "$id" || e2e_fail "no score in the window"
alt_enter "$id"
wait_for_mode "$id" full 1280x1024
alt_enter "$id"
wait_for_mode "$id" window 1024x768
window_score_shown "$id" || e2e_fail "no score in the window after switching back in a game"
e2e_hold_key Escape 0.3
window_menu_shown "$id" || e2e_fail "no menu after switching in a game"

# Chosen in the menu, the whole screen holds for the next game's opening: its score shows where
# the picture, scaled by 1.25 below a 32 px bar, puts it.
alt_enter "$id"
wait_for_mode "$id" full 1280x1024
e2e_hold_key 1 0.3
wait_for_window_red "$id" 1100 80 180 50 || e2e_fail "no score on the whole screen"
wait_for_mode "$id" full 1280x1024
alt_enter "$id"
wait_for_mode "$id" window 1024x768
window_score_shown "$id" || e2e_fail "no score in the window after the whole screen"
e2e_hold_key Escape 0.3
window_menu_shown "$id" || e2e_fail "no menu after the last game"
e2e_quit_with_key_3

# On a laptop's 1366 x 768, the window shrinks with its aspect kept to leave room for its frame,
# whether asked for at start or by Alt+Enter from the whole screen, and the picture follows.
e2e_stop_screen
e2e_start_display 1366x768
e2e_start_window_manager
e2e_start_game "$game" --window
id=$(e2e_game_window)
wait_for_mode "$id" window 896x672
wait_for_centred_frame "$id" 1366x768
wait_for_window_red "$id" 0 0 896 672 || e2e_fail "no menu in the shrunk window"
xdotool windowfocus --sync "$id"
e2e_quit_with_key_3
# A scale the player sets holds instead.
SDL12COMPAT_WINDOW_SCALING=0.5 e2e_start_game "$game" --window
id=$(e2e_game_window)
wait_for_mode "$id" window 512x384
xdotool windowfocus --sync "$id"
e2e_quit_with_key_3
e2e_start_game "$game"
id=$(e2e_game_window)
wait_for_mode "$id" full 1366x768
alt_enter "$id"
wait_for_mode "$id" window 896x672
wait_for_centred_frame "$id" 1366x768
wait_for_window_red "$id" 0 0 896 672 || e2e_fail "no menu in the window shrunk after Alt+Enter"
e2e_quit_with_key_3
echo "window end-to-end: passed"

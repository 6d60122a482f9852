# Shared steps of the end-to-end runs: a private Xvfb screen, the real game on it, held keys
# through XTEST and screenshots read with ImageMagick. Every wait is bounded.

E2E_DIR=$(mktemp -d)
XVFB_PID=""
WM_PID=""
GAME_PID=""
GAME_STATUS=""
# The screens of a run with a game on each (e2e_start_screen).
E2E_SCREENS=()
# The game's sound stays out of the speakers of whoever runs the tests.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The games it keeps go to the run's own folder, not to the home of whoever runs the tests.
export XDG_STATE_HOME="$E2E_DIR/state"

# Skips the run (status 77) where a tool it drives is missing.
e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
    done
}
# Every run but the one without a display drives Xvfb, XTEST and ImageMagick.
[ -n "${E2E_WITHOUT_DISPLAY:-}" ] || e2e_require Xvfb xdotool import convert

e2e_cleanup() {
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    [ ${#E2E_SCREENS[@]} -gt 0 ] && kill "${E2E_SCREENS[@]}" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_KEEP:-}" ]; then
        import -window root "$E2E_KEEP" 2>/dev/null && echo "screen kept in $E2E_KEEP" >&2
    fi
    exit 1
}

# A private X screen, 1024x768 unless given as WIDTHxHEIGHT. It never resets: by default the
# server resets when its last client leaves, and drops a client that connected meanwhile, so a
# screenshot ending just as the game or openbox connects would leave them without a display.
e2e_start_display() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$E2E_DIR/display" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        if [ -s "$E2E_DIR/display" ]; then
            export DISPLAY=":$(tr -d '\n' <"$E2E_DIR/display")"
            unset WAYLAND_DISPLAY
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "Xvfb did not start"
}

# One more private X screen, for a run with a game on each; its display goes to the named
# variable. DISPLAY stays as it was: e2e_on runs a step on that screen.
e2e_start_screen() {
    local file="$E2E_DIR/display.$1"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
    E2E_SCREENS+=($!)
    for _ in $(seq 100); do
        [ -s "$file" ] && printf -v "$1" ':%s' "$(tr -d '\n' <"$file")" && return 0
        sleep 0.1
    done
    e2e_fail "Xvfb did not start"
}

# Runs a step on the screen DISPLAY: e2e_on :5 e2e_hold_key Left 0.6
e2e_on() { DISPLAY=$1 "${@:2}"; }

# openbox on the private screen, once it manages windows.
e2e_start_window_manager() {
    openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    e2e_fail "openbox did not start"
}

# Ends the window manager and the screen, so that a run can start another of another size.
e2e_stop_screen() {
    kill "$WM_PID" "$XVFB_PID" 2>/dev/null
    wait "$WM_PID" "$XVFB_PID" 2>/dev/null
    WM_PID=""
    XVFB_PID=""
}

# The game's window, once it shows one.
e2e_game_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.2
    done
    e2e_fail "the game shows no window"
}

# Starts the game from the current directory, where data/ must be.
e2e_start_game() {
    "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" &
    GAME_PID=$!
}

e2e_hold_key() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

e2e_screenshot() {
    import -window root "$1"
}

# Counts the red pixels of the screen in the rectangle X Y W H.
e2e_red_pixels() {
    local shot="$E2E_DIR/shot.png"
    e2e_screenshot "$shot" || { echo 0; return; }
    convert "$shot" -crop "$3x$4+$1+$2" +repage -fx 'r>0.75 && g<0.3 && b<0.3' \
        -format '%[fx:round(mean*w*h)]' info:
}

# Counts the pixels of FILE that are not black outside the rectangle X Y W H.
e2e_lit_pixels_outside() {
    convert "$1" -fill black -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))" \
        -threshold 0 -format '%[fx:round(mean*w*h)]' info:
}

# Waits up to TIMEOUT seconds for red in the rectangle X Y W H.
e2e_wait_for_red() {
    local deadline=$((SECONDS + $5))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(e2e_red_pixels "$1" "$2" "$3" "$4")" -gt 0 ] && return 0
        sleep 0.2
    done
    return 1
}

# The three menu entries are on the screen.
e2e_menu_shown() {
    [ "$(e2e_red_pixels 400 300 300 30)" -gt 0 ] &&
        [ "$(e2e_red_pixels 400 350 300 30)" -gt 0 ] &&
        [ "$(e2e_red_pixels 400 400 300 30)" -gt 0 ]
}

e2e_wait_for_menu() {
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        e2e_menu_shown && return 0
        sleep 0.2
    done
    return 1
}

# Waits up to TIMEOUT seconds for the game to end; its status goes to GAME_STATUS.
e2e_wait_exit() {
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID"
            GAME_STATUS=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits up to TIMEOUT seconds for a command to succeed.
e2e_wait_until() {
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "${@:2}" && return 0
        sleep 0.1
    done
    return 1
}

# The screen DISPLAY shows a match of two: the score only such a match draws near (800, 50).
e2e_in_online_match() { [ "$(e2e_on "$1" e2e_red_pixels 800 50 12 25)" -gt 0 ]; }

# What a replay says of the match, without its date, build and check sum: its header's mode,
# length, result and sprites, and its streams (the check sum's line is the last 23 bytes).
# The two sides of an online match keep the same.
e2e_replay_match() {
    sed -n '/^mode /,/^sprite Bonus/p' "$1" | grep -av '^date '
    sed -n '/^stream clock /,$p' "$1" | head -c -23
}

e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A fingerprint of the red pixels in the rectangle X Y W H: things passing behind a text do
# not change it, a new text does.
e2e_red_fingerprint() {
    e2e_screenshot "$E2E_DIR/region.png" &&
        convert "$E2E_DIR/region.png" -crop "$3x$4+$1+$2" +repage \
            -fx 'r>0.75 && g<0.3 && b<0.3' gray:- | md5sum
}

# Waits up to TIMEOUT seconds for the red text in the rectangle X Y W H to change.
e2e_wait_for_red_change() {
    local first deadline=$((SECONDS + $5))
    first=$(e2e_red_fingerprint "$1" "$2" "$3" "$4")
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ "$(e2e_red_fingerprint "$1" "$2" "$3" "$4")" != "$first" ] &&
            [ "$(e2e_red_pixels "$1" "$2" "$3" "$4")" -gt 0 ]; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Holds Escape in a running game: the rectangle X Y W H, where the end picture would put its
# text, stays free of red, and the menu comes back no sooner than the 3 s end pause.
e2e_escape_back_to_menu() {
    local pressed waited
    pressed=$(e2e_now_ms)
    e2e_hold_key Escape 0.3
    [ "$(e2e_red_pixels "$1" "$2" "$3" "$4")" -eq 0 ] || e2e_fail "an end text after Escape"
    e2e_wait_for_menu 15 || e2e_fail "the menu did not come back after Escape"
    waited=$(($(e2e_now_ms) - pressed))
    [ "$waited" -ge 3000 ] || e2e_fail "the menu came back ${waited} ms after Escape"
}

# Key 3 in the menu ends the program with status 0.
e2e_quit_with_key_3() {
    e2e_hold_key 3 0.3
    e2e_wait_exit 10 || e2e_fail "key 3 did not end the game"
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "key 3 ended with status $GAME_STATUS"
}

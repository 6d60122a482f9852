# Shared steps of the runs that end the game from outside: bringing a fresh game to each
# screen, and timing its end. Sourced after lib.sh.

# A fresh X screen and game, brought to SCREEN: menu, game (single-player), match
# (two-player) or pause (the 3 s pause after Escape in a single-player game).
ending_reach() {
    e2e_start_display
    e2e_start_game "$game"
    e2e_wait_for_menu 20 || e2e_fail "the menu did not appear"
    case $1 in
    game | pause)
        e2e_hold_key 1 0.3
        e2e_wait_for_red 900 50 60 25 10 || e2e_fail "no single-player game after key 1"
        ;;
    match)
        e2e_hold_key 2 0.3
        e2e_wait_for_red 800 50 12 25 10 || e2e_fail "no two-player match after key 2"
        ;;
    esac
    if [ "$1" = pause ]; then
        e2e_hold_key Escape 0.3
        sleep 0.3
        ! e2e_menu_shown || e2e_fail "the menu came back before the end pause was over"
    fi
}

# Sends SIGNAL to PID (the game or its X server); the game must end within a second. Its
# status goes to GAME_STATUS.
ending_expect_end_after() {
    local sent waited
    sent=$(e2e_now_ms)
    kill -"$1" "$2"
    while kill -0 "$GAME_PID" 2>/dev/null; do
        waited=$(($(e2e_now_ms) - sent))
        [ "$waited" -le 1000 ] || e2e_fail "still running ${waited} ms after SIG$1 to $3"
        sleep 0.02
    done
    wait "$GAME_PID"
    GAME_STATUS=$?
    GAME_PID=""
    echo "SIG$1 to $3: ended after $(($(e2e_now_ms) - sent)) ms with status $GAME_STATUS"
}

# Stops the X server of the last run, if it still runs, before the next one starts.
ending_close_display() {
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

#!/usr/bin/env bash
# Started with standard input, output or error closed, a fatal error once the display is open
# (key 1 with data/Ship.bmp missing) still ends the game with status 1, its message on the
# stream that is open: the display's connection never takes a standard stream's number.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")

mkdir -p "$E2E_DIR/run"
cp -r data "$E2E_DIR/run/data"
rm "$E2E_DIR/run/data/Ship.bmp"
message="Can't load image: "

e2e_start_display
# check <closed streams> <where the message goes: stdout, stderr or none>
check() {
    local closed=$1 to=$2
    : >"$E2E_DIR/out"
    : >"$E2E_DIR/err"
    (
        cd "$E2E_DIR/run" || exit 2
        case $closed in
        0) exec "$game" <&- >"$E2E_DIR/out" 2>"$E2E_DIR/err" ;;
        1) exec "$game" >&- 2>"$E2E_DIR/err" ;;
        2) exec "$game" >"$E2E_DIR/out" 2>&- ;;
        0,1) exec "$game" <&- >&- 2>"$E2E_DIR/err" ;;
        0,1,2) exec "$game" <&- >&- 2>&- ;;
        esac
    ) &
    GAME_PID=$!
    e2e_wait_for_menu 20 || e2e_fail "$closed closed: no menu"
    e2e_hold_key 1 0.3
    e2e_wait_exit 10 || e2e_fail "$closed closed: the game did not end after its fatal error"
    [ "$GAME_STATUS" -eq 1 ] || e2e_fail "$closed closed: status $GAME_STATUS, not 1"
    case $to in
    stdout | stderr)
        local file=$E2E_DIR/out
        [ "$to" = stderr ] && file=$E2E_DIR/err
        grep -q "^$message" "$file" || e2e_fail "$closed closed: no message on $to"
        ;;
    esac
    echo "standard streams $closed closed: status 1, the message on $to"
}

check 0 stdout
check 1 stderr
check 2 stdout
check 0,1 stderr
check 0,1,2 none
echo "closed standard streams end-to-end: passed"

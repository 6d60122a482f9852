#!/usr/bin/env bash
# The board's server (web/board_tests) against the real verifier and games of the bench's bot:
# on SQLite, or with "postgres" on a PostgreSQL server it starts itself. Skips (status 77) with
# its reason where node, the board's npm packages or PostgreSQL are missing, or where a test
# inside skipped.
#   board_tests.sh sqlite|postgres VERIFIER GAME_TOOL
set -uo pipefail
store=$1
export BOARD_STORE=$store BOARD_VERIFIER=$2 BOARD_GAME_TOOL=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

skip() {
    echo "skipped: $*"
    exit 77
}
command -v node >/dev/null || skip "node is not installed"
[ -d "$root/web/node_modules/better-sqlite3" ] && [ -d "$root/web/node_modules/pg" ] ||
    skip "the board's npm packages are not installed (npm ci in web/)"
files=("$root"/web/board_tests/*.test.mjs)
if [ "$store" = postgres ]; then
    # Debian keeps PostgreSQL's programs out of PATH, under its major version.
    initdb=$(command -v initdb || ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1)
    [ -n "$initdb" ] || skip "PostgreSQL (initdb, pg_ctl) is not installed"
    export BOARD_PG_BIN=$(dirname "$(readlink -f "$initdb")")
    if [ "$(id -u)" -eq 0 ]; then
        id nobody >/dev/null 2>&1 || skip "as root, PostgreSQL needs the user nobody to run as"
    fi
    files=("$root/web/board_tests/board.test.mjs")
fi

# From the folder that holds data/: the board's sprites, and the bot's.
cd "$root"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
node --test "${files[@]}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
if grep -Eq '^# skipped [1-9]' "$log"; then
    skip "a test inside skipped (above)"
fi

#!/usr/bin/env bash
# Installs what is missing, builds the page and the board's verifier, and serves the page on
# http://127.0.0.1:PORT/ (8000) with the relay of online matches at /relay and the board of best
# scores under /board (docs/board-api.md). --listen ADDRESS after the port serves it on that
# address instead; the board's options come last: serve.sh 8000 --listen ADDRESS --state DIR ...
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
web/build.sh
cmake -S . -B build/board -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/board --target sternregen-verify -j "$(nproc)"
[ -d web/node_modules/better-sqlite3 ] && [ -d web/node_modules/pg ] && [ -d web/node_modules/ws ] ||
    (cd web && npm ci --omit=dev --no-audit --no-fund --loglevel=error)
# --board goes after --listen: what follows it is the board's.
listen=()
rest=("${@:2}")
if [ "${rest[0]:-}" = --listen ]; then
    listen=("${rest[@]:0:2}")
    rest=("${rest[@]:2}")
fi
exec node web/serve.mjs build/web "${1:-8000}" "${listen[@]}" --board "${rest[@]}"

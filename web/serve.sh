#!/usr/bin/env bash
# Installs what is missing, builds the page and the board's verifier, and serves the page on
# http://127.0.0.1:PORT/ (8000) with the board of best scores under /board (docs/board-api.md).
# The board's options follow the port: serve.sh 8000 --state DIR, --postgres URL, ...
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
web/build.sh
cmake -S . -B build/board -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/board --target sternregen-verify -j "$(nproc)"
[ -d web/node_modules/better-sqlite3 ] && [ -d web/node_modules/pg ] ||
    (cd web && npm ci --omit=dev --no-audit --no-fund --loglevel=error)
exec node web/serve.mjs build/web "${1:-8000}" --board "${@:2}"

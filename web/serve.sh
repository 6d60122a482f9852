#!/usr/bin/env bash
# Installs what is missing, builds the page and serves it on http://127.0.0.1:PORT/ (8000);
# --listen ADDRESS after the port serves it on that address instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
web/build.sh
exec node web/serve.mjs build/web "${1:-8000}" "${@:2}"

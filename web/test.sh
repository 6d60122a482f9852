#!/usr/bin/env bash
# Builds the page and plays it in headless Chromium (web/tests). Expects what
# tools/install-deps.sh test installs.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
npm ci --no-audit --no-fund --loglevel=error
node --test tests/

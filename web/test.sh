#!/usr/bin/env bash
# Builds the page and plays it in headless Chromium (web/tests). Expects what
# tools/install-deps.sh test installs. `web/test.sh lighthouse` runs Lighthouse on the page
# instead (web/lighthouse.test.mjs): slow, and not part of the default run.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
# ./test.sh has installed them already.
[ -n "${STERNREGEN_NPM_READY:-}" ] || npm ci --no-audit --no-fund --loglevel=error
if [ "${1:-}" = lighthouse ]; then
    npm run --silent lighthouse
else
    node --test tests/
fi

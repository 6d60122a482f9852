#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test: the unit and headless game
# tests and the end-to-end runs under Xvfb, then the unit and headless tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer, and last the browser page in headless
# Chromium. The source package's build in a bookworm chroot (ctest -C chroot -L chroot, or
# tools/make-source-package.sh) takes minutes and is left out.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

tools/install-deps.sh test
# The page's and the board's npm packages: ctest runs the board's server, web/test.sh the page.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
export STERNREGEN_NPM_READY=1

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug
cmake --build build/test -j "$jobs"
# Every tool is installed here, so a skipped test means a broken check: it fails the run.
ctest_without_skips() {
    local log
    log=$(mktemp)
    local status=0
    ctest --output-on-failure -j "$jobs" "$@" | tee "$log" || status=$?
    if grep -E '\*\*\*Skipped|\(Skipped\)|Not Run' "$log" >/dev/null; then
        echo "test.sh: tests were skipped although every tool is installed" >&2
        status=1
    fi
    rm -f "$log"
    return "$status"
}
(cd build/test && ctest_without_skips)

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSTERNREGEN_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
(cd build/sanitize && ctest_without_skips -LE e2e)

web/test.sh

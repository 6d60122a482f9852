#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test: the unit and headless game
# tests and the end-to-end runs under Xvfb, then the unit and headless tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer, and last the browser page in headless
# Chromium.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

tools/install-deps.sh test

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs")

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSTERNREGEN_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
(cd build/sanitize && ctest --output-on-failure -j "$jobs" -LE e2e)

web/test.sh

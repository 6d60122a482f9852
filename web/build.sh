#!/usr/bin/env bash
# Builds the browser page into build/web (or the folder given): index.html, sternregen.js,
# sternregen.wasm and sternregen.data, the preloaded data/ folder.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
site=$(realpath -m "${1:-$root/build/web}")
cd "$root"

# At -O2 emcc runs its JS optimiser, which looks for Debian's acorn module there even when
# the node on PATH is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Optimised for size: every visitor downloads the whole program.
emcmake cmake -S web -B build/web-cmake -DCMAKE_BUILD_TYPE=MinSizeRel -DSTERNREGEN_SITE_DIR="$site" >/dev/null
cmake --build build/web-cmake -j "$(nproc)"

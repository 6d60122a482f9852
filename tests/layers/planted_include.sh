#!/usr/bin/env bash
# The layer check must catch what it is for: a copy of the tree with one upward include
# planted (the play field reaching up into a game mode) has to fail, naming the file.
set -euo pipefail
root=${1:?usage: planted_include.sh PROJECT_ROOT}
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/ARCHITECTURE.md" "$root/src" "$root/web" "$root/bench" "$copy/"
rm -rf "$copy/web/node_modules"
echo '#include "modes/two_player_game.h"' >>"$copy/src/playfield/ship.h"
if output=$(bash "$root/tests/layers/check_layers.sh" "$copy"); then
    echo "the planted include passed the check:"
    echo "$output"
    exit 1
fi
grep -q 'src/playfield/ship.h:.* includes "modes/two_player_game.h"' <<<"$output" || {
    echo "the check failed without naming the planted include:"
    echo "$output"
    exit 1
}
echo "the planted include is caught"

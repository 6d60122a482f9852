#!/usr/bin/env bash
# tools/make-sounds.sh writes exactly the committed data/sounds again: same files, same bytes.
set -euo pipefail
source=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$source/tools/make-sounds.sh" "$out" >/dev/null
diff -r "$out" "$source/data/sounds" || {
    echo "FAIL: tools/make-sounds.sh no longer makes the committed data/sounds" >&2
    exit 1
}
echo "sounds reproducible: passed"

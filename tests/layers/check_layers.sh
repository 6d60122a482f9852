#!/usr/bin/env bash
# Holds the code to the layers that ARCHITECTURE.md draws: each folder of src/, web/ and bench/
# includes only the folders its row names (and itself). The rows are read from the document
# itself, so the picture and the tree cannot drift apart: a folder of src/ without a row fails
# too, and so does a row whose folder is gone.
set -euo pipefail
root=${1:?usage: check_layers.sh PROJECT_ROOT}
cd "$root"

declare -A allowed
while IFS='|' read -r _ folder uses _; do
    folder=$(tr -d ' `' <<<"$folder")
    uses=$(tr -d '`,' <<<"$uses" | sed 's/—//g')
    allowed[$folder]="$(xargs <<<"$uses")"
done < <(sed -n '/^<!-- layers -->$/,/^<!-- \/layers -->$/p' ARCHITECTURE.md | grep '^| `')

[ ${#allowed[@]} -gt 0 ] || { echo "ARCHITECTURE.md has no table of layers"; exit 1; }

faults=0
fault() {
    echo "$*"
    faults=$((faults + 1))
}

for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || fault "ARCHITECTURE.md names $folder, which the tree does not have"
done
for folder in src/*/; do
    folder=${folder%/}
    [ -n "${allowed[$folder]+set}" ] || fault "$folder has no row in ARCHITECTURE.md"
done

# The folder an included path belongs to, as the sources name them: src's folders by their own
# name, web's and bench's own headers by their bare name.
while IFS= read -r file; do
    folder=$(dirname "$file")
    case "$folder" in
    src/*) folder=src/$(cut -d/ -f2 <<<"$folder") ;;
    web*) folder=web ;;
    bench*) folder=bench ;;
    esac
    [ -n "${allowed[$folder]+set}" ] || continue
    while IFS= read -r line; do
        number=${line%%:*}
        included=$(sed 's/.*#include "\([^"]*\)".*/\1/' <<<"$line")
        if [[ "$included" != */* ]]; then
            [ -f "$(dirname "$file")/$included" ] ||
                fault "$file:$number includes \"$included\", which is not beside it"
            continue
        fi
        layer=${included%%/*}
        own=${folder##*/}
        if [ "$layer" = "$own" ]; then
            continue
        fi
        # grep reads the whole list: with -q it may stop early, and printf's broken pipe would
        # then fail the test under pipefail on a busy machine.
        # shellcheck disable=SC2086
        if ! printf '%s\n' ${allowed[$folder]} | grep -x "$layer" >/dev/null; then
            fault "$file:$number includes \"$included\": $folder may include only" \
                "${allowed[$folder]:-its own headers}"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find src web bench -type f \( -name '*.cpp' -o -name '*.h' \) \
    -not -path '*/node_modules/*' | sort)

if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) against the layers of ARCHITECTURE.md"
    exit 1
fi
echo "every include keeps to the layers of ARCHITECTURE.md"

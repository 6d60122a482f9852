#!/usr/bin/env bash
# Configuring for a prefix with a character that the launcher or the desktop entry cannot name
# safely stops with a message that says so and writes no install script.
set -uo pipefail
source=$1
command -v desktop-file-validate >/dev/null || { echo "skipped: desktop-file-validate is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# configure <prefix> [<type>]: CMake turns the backslashes of a prefix given without a type
# into slashes, so a backslash reaches the check only from a prefix given as a STRING.
configure() {
    rm -rf "$dir/build"
    cmake -S "$source" -B "$dir/build" -DBUILD_TESTING=OFF "-DCMAKE_INSTALL_PREFIX${2:+:$2}=$1" \
        >"$dir/log" 2>&1
}

for bad in '"' '`' '$' '\' ';' $'\n'; do
    prefix="$dir/Spiele ${bad}x"
    type=""
    [ "$bad" = '\' ] && type=STRING
    if configure "$prefix" "$type"; then
        echo "FAIL: the prefix '$prefix' configured" >&2
        failures=$((failures + 1))
    elif ! tr -s ' \n' ' ' <"$dir/log" | grep -Fq "cannot name safely"; then
        echo "FAIL: no clear message for the prefix '$prefix':" >&2
        cat "$dir/log" >&2
        failures=$((failures + 1))
    elif [ -e "$dir/build/cmake_install.cmake" ]; then
        echo "FAIL: an install script was written for the prefix '$prefix'" >&2
        failures=$((failures + 1))
    fi
done

# Any other character configures, and the desktop entry starts the launcher under it.
prefix="$dir/Spiele & mehr (100 %) 'neu'"
desktop="$dir/build/packaging/io.github.sternregen.sternregen.desktop"
if ! configure "$prefix"; then
    echo "FAIL: the prefix '$prefix' did not configure:" >&2
    cat "$dir/log" >&2
    failures=$((failures + 1))
elif ! desktop-file-validate "$desktop" >"$dir/log" 2>&1; then
    echo "FAIL: the desktop entry for the prefix '$prefix' is not valid:" >&2
    cat "$dir/log" >&2
    failures=$((failures + 1))
elif [ "$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$desktop" | sed 's/%%/%/g')" != "$prefix/games/sternregen" ]; then
    echo "FAIL: the desktop entry does not start the launcher: $(grep ^Exec= "$desktop")" >&2
    failures=$((failures + 1))
fi

[ "$failures" = 0 ] || exit 1
echo "prefixes the launcher cannot name are refused"

#!/bin/sh
# make clean empties a build folder but for the best times that make run keeps there.
# Usage: clean_keeps_times.sh SOURCE_DIR
set -eu
source=$1
build=$(mktemp -d "${TMPDIR:-/tmp}/vermo-clean-XXXXXX")
trap 'rm -rf "$build"' EXIT

printf '\052\000\144\000\347\003' > "$build/Program.dat"
mkdir -p "$build/tests/records" "$build/CMakeFiles"
touch "$build/vermo" "$build/CMakeCache.txt" "$build/tests/records/Program.dat" "$build/.ninja_log"
before=$(od -An -tx1 "$build/Program.dat")

make -s -C "$source" clean BUILD="$build"

if [ ! -f "$build/Program.dat" ]; then
    echo "make clean deleted the best times, $build/Program.dat"
    exit 1
fi
left=$(cd "$build" && find . -mindepth 1 | sort | tr '\n' ' ')
if [ "$left" != "./Program.dat " ]; then
    echo "make clean left: $left (only ./Program.dat should stay)"
    exit 1
fi
if [ "$(od -An -tx1 "$build/Program.dat")" != "$before" ]; then
    echo "make clean changed Program.dat"
    exit 1
fi

# A build folder that is not there is no error.
make -s -C "$source" clean BUILD="$build/missing"

#!/bin/sh
# Builds the Windows zip and setup of the game from BUILD_DIR/vermo.exe into BUILD_DIR.
# Usage: make-packages.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
icon="$here/../../assets/vermo.ico"
stage="$(cd "$build" && pwd)/package"
zip="$build/vermo-$version-windows-x64.zip"
setup="$build/vermo-$version-setup.exe"

[ -f "$build/vermo.exe" ] || { echo "make-packages: no $build/vermo.exe" >&2; exit 1; }

rm -rf "$stage"
mkdir -p "$stage"
# Shipped without its debugging sections, like the Debian package's program.
x86_64-w64-mingw32-strip -o "$stage/vermo.exe" "$build/vermo.exe"
# Notepad of older Windows reads UTF-8 only with a byte-order mark, and wants CRLF.
printf '\357\273\277' >"$stage/readme.txt"
sed 's/$/\r/' "$here/readme.txt" >>"$stage/readme.txt"

# The files sit at the zip's root: "Extract all" already makes a folder named after it.
rm -f "$zip"
(cd "$stage" && zip -q -X "$(cd .. && pwd)/$(basename "$zip")" vermo.exe readme.txt)

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DICON="$icon" \
    -DOUTFILE="$(cd "$build" && pwd)/$(basename "$setup")" "$here/vermo.nsi"

ls -l "$zip" "$setup" | awk '{ print $5, $NF }'

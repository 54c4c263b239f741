#!/bin/sh
# Installs, plays and removes the Windows zip and setup under 64-bit Wine, in a prefix of their
# own on a virtual display of their own: the zip's game keeps its times beside itself, the setup
# puts the files, the shortcut and the uninstall entry in place, an upgrade over a running game
# closes it and keeps Program.dat, the uninstaller removes all but the player's Program.dat, and
# a new install finds it.
# Usage: windows_package_test.sh BUILD_DIR [VERSION]
set -eu
build=$(cd "$1" && pwd)
version=${2:-1.0}
here=$(cd "$(dirname "$0")" && pwd)
zip="$build/vermo-$version-windows-x64.zip"
setup="$build/vermo-$version-setup.exe"
work="$build/package-test"

rm -rf "$work"
mkdir -p "$work"
# Russian file names reach Wine as UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No desktop entries in the real home, and no offers to download Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

XVFB_PID=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
trap "exit 130" INT TERM

. "$here/../../scripts/own-display.sh"
start_own_display "$work" 1024x768x24

x86_64-w64-mingw32-g++-posix -municode -O2 -static -o "$work/windows_probe.exe" \
    "$here/windows_probe.cpp" -lole32 -luuid -lshell32

# Every step waits for all of the prefix's programs to end; that also writes out its registry.
settle() {
    timeout 120 wineserver -w && return
    fail "a program in the prefix did not end"
    wineserver -k || true
}
# A setup that stops to ask something under /S would wait forever: every run is bounded.
run() {
    status=0
    timeout 120 wine "$@" || status=$?
    # A failing step says how it ended: the program's own code, or 124 when it never ended.
    [ "$status" -eq 0 ] || echo "note: wine $(basename "$1") ${2:-} ended with $status" >&2
    return "$status"
}
probe() { timeout 120 wine "$work/windows_probe.exe" "$@"; }
# C:\users\... inside the prefix, as a path of this machine.
unix_path() { printf '%s\n' "$1" | sed "s|^[Cc]:|$WINEPREFIX/drive_c|; s|\\\\|/|g"; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { [ -e "$1" ] || fail "missing: $1"; }
gone() { [ ! -e "$1" ] || fail "still there: $1"; }
holds() { # FILE HEX: the file holds exactly these bytes
    [ "$(od -An -tx1 "$1" 2>/dev/null | tr -d ' \n')" = "$2" ] || fail "$1 does not hold $2"
}
records() { # FILE HEX: write these bytes
    bytes="" hex=$2
    while [ -n "$hex" ]; do
        bytes="$bytes\\$(printf '%03o' "0x${hex%"${hex#??}"}")"
        hex=${hex#??}
    done
    printf "$bytes" >"$1"
}

run wineboot --init >/dev/null 2>&1
settle

local_win=$(probe folder local)
programs_win=$(probe folder programs)
local_dir=$(unix_path "$local_win")
inst_win="$local_win\\Programs\\Вермо"
inst=$(unix_path "$inst_win")
lnk_win="$programs_win\\Вермо.lnk"
lnk=$(unix_path "$lnk_win")

# The zip, unpacked into a folder of the player's: the game starts and keeps its times there.
zip_win='C:\Игры\Вермо из архива'
zip_dir=$(unix_path "$zip_win")
mkdir -p "$zip_dir"
unzip -q "$zip" -d "$zip_dir"
[ "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "readme.txt vermo.exe " ] || fail "the zip holds $(unzip -Z1 "$zip" | tr '\n' ' ')"
cmp -s "$zip_dir/vermo.exe" "$build/package/vermo.exe" || fail "the zip's vermo.exe is not the packaged one"
probe start "$zip_win\\vermo.exe" && probe end "$zip_win\\vermo.exe" f12 || fail "the zip's game did not start and end at F12"
holds "$zip_dir/Program.dat" 000000000000
gone "$local_dir/vermo"
settle

# A silent first install: files, shortcut, uninstall entry; the installed game keeps its times
# in the install folder.
run "$setup" /S || fail "the silent setup failed"
settle
for f in vermo.exe readme.txt uninstall.exe; do need "$inst/$f"; done
cmp -s "$inst/vermo.exe" "$build/package/vermo.exe" || fail "the installed vermo.exe is not the packaged one"
need "$lnk"

probe shortcut "$lnk_win" >"$work/shortcut" || fail "the shortcut cannot be read"
cat >"$work/shortcut.expected" <<EOF
target=$inst_win\\vermo.exe
folder=$inst_win
arguments=
icon=$inst_win\\vermo.exe,0
EOF
diff -u "$work/shortcut.expected" "$work/shortcut" || fail "the shortcut is not the game's"

probe uninstall-entry Vermo >"$work/entry.raw" || fail "no uninstall entry"
sort "$work/entry.raw" >"$work/entry"
size=$(sed -n 's/^EstimatedSize=//p' "$work/entry")
installed=$(du -sk --apparent-size "$inst" | cut -f1)
[ -n "$size" ] && [ "$size" -gt 0 ] && [ $((installed - size)) -le 8 ] && [ $((size - installed)) -le 8 ] ||
    fail "EstimatedSize is ${size:-absent} KB, the folder holds $installed KB"
sort >"$work/entry.expected" <<EOF
DisplayIcon=$inst_win\\vermo.exe,0
DisplayName=Вермо
DisplayVersion=$version
EstimatedSize=$size
InstallLocation=$inst_win
NoModify=1
NoRepair=1
QuietUninstallString="$inst_win\\uninstall.exe" /S
UninstallString="$inst_win\\uninstall.exe"
EOF
diff -u "$work/entry.expected" "$work/entry" || fail "the uninstall entry is wrong"

target=$(sed -n 's/^target=//p' "$work/shortcut")
probe start "$target" && probe end "$target" close || fail "the installed game did not start and close"
holds "$inst/Program.dat" 000000000000
gone "$local_dir/vermo"
settle

# An upgrade over a running game: the setup closes it the polite way, so it writes its times,
# replaces the program, and leaves Program.dat and a copy running from elsewhere alone.
records "$inst/Program.dat" 2a006400e703
echo changed >>"$inst/readme.txt"
probe start "$target" || fail "the installed game did not start"
probe start "$zip_win\\vermo.exe" || fail "the zip's game did not start"
run "$setup" /S || fail "the silent setup over the running game failed"
probe running "$target" && fail "the setup left the installed game running"
probe running "$zip_win\\vermo.exe" || fail "the setup closed the game started from the zip"
cmp -s "$inst/readme.txt" "$build/package/readme.txt" || fail "the upgrade did not replace the files"
holds "$inst/Program.dat" 2a006400e703
probe end "$zip_win\\vermo.exe" close || fail "the zip's game did not close"
settle

# A silent uninstall, with the game open, closes it and takes everything but the player's best
# times, wherever they are. The player's own file holds worse times, so the game, which reads
# both files, has no better time to write into the install folder.
mkdir -p "$local_dir/vermo"
records "$local_dir/vermo/Program.dat" 2b006500e803
probe start "$target" || fail "the installed game did not start"
run "$inst/uninstall.exe" /S || fail "the silent uninstall failed"
settle
for f in vermo.exe readme.txt uninstall.exe; do gone "$inst/$f"; done
gone "$lnk"
probe uninstall-entry Vermo >/dev/null 2>&1 && fail "the uninstall entry is still there"
[ "$(ls -A "$inst")" = "Program.dat" ] || fail "the install folder holds $(ls -A "$inst" | tr '\n' ' ')"
holds "$inst/Program.dat" 2a006400e703
holds "$local_dir/vermo/Program.dat" 2b006500e803
settle

# Installed again, the game finds the best times it left.
run "$setup" /S || fail "the silent setup after the uninstall failed"
settle
need "$inst/vermo.exe"
holds "$inst/Program.dat" 2a006400e703

if [ "$failures" -ne 0 ]; then
    echo "windows packages: $failures failures" >&2
    exit 1
fi
echo "windows packages: zip and setup installed, played and removed"

#!/bin/sh
# Installs the build into a staging directory and checks what a distribution would ship: the
# program, the desktop entry and metadata (validated), the icons of the hicolor theme.
# Usage: check_install.sh BUILD_DIR STAGE_DIR APP_ID
set -eu
build=$1
stage=$2
id=$3

rm -rf "$stage"
cmake --install "$build" --prefix "$stage/usr" >/dev/null

fail=0
need() {
    [ -e "$stage/usr/$1" ] || { echo "missing: /usr/$1"; fail=1; }
}
need bin/vermo
need share/applications/$id.desktop
need share/metainfo/$id.metainfo.xml
need share/doc/vermo/CREDITS.md
need share/doc/vermo/copyright
need share/doc/vermo/changelog.gz
need share/man/man6/vermo.6.gz
for size in 16 32 48 64 128 256; do
    need share/icons/hicolor/${size}x${size}/apps/$id.png
done
[ -x "$stage/usr/bin/vermo" ] || { echo "not executable: /usr/bin/vermo"; fail=1; }

desktop-file-validate "$stage/usr/share/applications/$id.desktop" || fail=1
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" || fail=1
grep -qx 'Name=Вермо' "$stage/usr/share/applications/$id.desktop" || { echo "Name is not Вермо"; fail=1; }
grep -qx 'Categories=Game;LogicGame;' "$stage/usr/share/applications/$id.desktop" || { echo "wrong Categories"; fail=1; }
grep -q '<summary xml:lang="ru">' "$stage/usr/share/metainfo/$id.metainfo.xml" || { echo "no Russian summary"; fail=1; }
exit $fail

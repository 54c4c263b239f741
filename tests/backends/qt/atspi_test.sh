#!/bin/sh
# The real game read through AT-SPI, on a display, a session bus and a folder of its own.
# Usage: atspi_test.sh GAME SCALE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
XVFB_PID=""
trap '[ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT
. "$here/../../../scripts/own-display.sh"
start_own_display "$work" 1600x1000x24

# A copy of the game keeps its best times beside itself, in the folder that goes at the end.
cp "$1" "$work/vermo"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" HOME="$work"
# Under the sanitizers: the X keyboard library hands strndup a buffer without its terminator,
# which the strict string checks take for an overflow of the library's own.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
# The accessibility bus starts on the first request; the game looks for it as it starts. The
# bus's own services need no display: they would outlive it by a moment and complain.
env -u DISPLAY dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
    DISPLAY="$4" /usr/bin/python3 "$1" "$2" "$3"' sh "$here/atspi_tree.py" "$work/vermo" "$2" "$DISPLAY"

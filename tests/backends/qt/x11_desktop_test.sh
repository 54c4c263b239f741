#!/bin/sh
# The game under a real X11 window manager (openbox), on a virtual display of its own: the
# desktop's name and icons for the main window, and the best players window centred over it,
# frames included, kept out of the task bar, and never left minimised.
# Usage: tests/backends/qt/x11_desktop_test.sh GAME
set -eu
game=$1
here=$(cd "$(dirname "$0")" && pwd)
entry=$(ls "$here"/../../../packaging/*.desktop)
guard=20   # seconds: only a guard against a game or a server that never answers

# Under the sanitizers: the X keyboard library hands strndup a buffer without its terminator,
# which the strict string checks take for an overflow of the library's own.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"

work=$(mktemp -d /tmp/vermo-x11-XXXXXX)
started=""
cleanup() {
    for pid in $started; do kill -9 "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }

# Polls a condition the window manager fulfils in its own time, within the guard.
within_guard() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt $((guard * 20)) ] || return 1
        sleep 0.05
    done
}

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
started="$started $!"
DISPLAY=:$(timeout "$guard" sh -c 'read -r line < "$1" && echo "$line"' sh "$work/display")
export DISPLAY
openbox --sm-disable > "$work/openbox.log" 2>&1 &
started="$started $!"
within_guard sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

mkdir "$work/app"
cp "$game" "$work/app/vermo"
(cd "$work/app" && exec env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" ./vermo) &
game_pid=$!
started="$started $game_pid"
main=$(timeout "$guard" xdotool search --sync --onlyvisible --name '^Вермо$' | head -n 1)

# The class the desktop entry names, and the icon at the sizes task bars and frames ask for.
class=$(xprop -id "$main" WM_CLASS | sed 's/.*= "[^"]*", "\([^"]*\)"/\1/')
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
if [ -n "$wanted" ] && [ "$class" = "$wanted" ]; then pass "WM_CLASS is the entry's StartupWMClass, $class"; else fail "WM_CLASS '$class', the entry's StartupWMClass '$wanted'"; fi
sizes=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sed 's/Icon (\([0-9]*\) x .*/\1/' | sort -n | tr '\n' ' ')
if [ "$sizes" = "16 32 48 " ]; then pass "_NET_WM_ICON carries 16, 32 and 48 pixels"; else fail "_NET_WM_ICON carries '$sizes'"; fi

# Twice the centre of a window's frame, as "X Y": the client's place and size with the frame's
# extents the window manager announces.
frame_centre2() {
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$extents" ] || return 1
    set -- $(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}') $extents
    echo $((2 * $1 - $5 + $6 + $3)) $((2 * $2 - $7 + $8 + $4))
}

# The keys go to the window that has the focus: wait until the window manager has given it.
# A key that still came before the game could take it is pressed again, within the guard.
timeout "$guard" xdotool windowactivate --sync "$main"
winners=""
tries=0
while [ -z "$winners" ] && [ "$tries" -lt $((guard / 2)) ]; do
    tries=$((tries + 1))
    xdotool key --clearmodifiers alt+Cyrillic_el   # the menu's "&Лучшие игроки"
    winners=$(timeout 2 xdotool search --sync --onlyvisible --name '^Лучшие игроки$' | head -n 1) || true
done
[ -n "$winners" ] || { fail "Alt+Л opened no best players window within ${guard} s"; echo "x11-desktop-test: $passed passed, $failed failed"; exit 1; }
within_guard sh -c 'xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =' sh "$winners"
set -- $(frame_centre2 "$main") $(frame_centre2 "$winners")
dx=$(( $1 > $3 ? $1 - $3 : $3 - $1 ))
dy=$(( $2 > $4 ? $2 - $4 : $4 - $2 ))
if [ "$dx" -le 2 ] && [ "$dy" -le 2 ]; then
    pass "the best players window is centred over the main window, frames included, within 1 px"
else
    fail "the best players window's centre is off the main window's by $((dx / 2)),$((dy / 2)) px (doubled: $*)"
fi
if within_guard sh -c 'xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR' sh "$winners"; then
    pass "the best players window stays out of the task bar"
else
    fail "the best players window has no _NET_WM_STATE_SKIP_TASKBAR: $(xprop -id "$winners" _NET_WM_STATE)"
fi

# Minimised by the window manager all the same (openbox offers it), the modal window comes back;
# a click on the main window finds it in front.
xdotool windowminimize "$winners" || true
xdotool mousemove --window "$main" 80 120 click 1
if timeout "$guard" xdotool search --sync --onlyvisible --name '^Лучшие игроки$' > /dev/null &&
   within_guard sh -c '! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN' sh "$winners"; then
    pass "the best players window does not stay minimised"
else
    fail "the best players window stayed minimised"
fi

echo "x11-desktop-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/bin/sh
# The game natively on Wayland, on a headless sway of its own: its main window against the X11
# build's, pixel for pixel, at the scales of 1 and 2; the name the desktop knows it by; what its
# modal windows ask of the compositor; the compositor's own requests; a field larger than the
# screen kept on it; and every ending keeping the best times: F12, the compositor's close, the
# compositor killed, a scripted win.
# Usage: tests/backends/qt/wayland_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
game=$build/vermo
harness=$build/tests/backends/qt/vermo_ending_harness
grab=$build/tests/backends/qt/vermo_qt_window_grab
app_id=$(basename "$(ls "$source_dir"/packaging/*.desktop)" .desktop)
guard=${VERMO_GUARD:-20}   # seconds: only a guard against a game or a compositor that never answers

work=$(mktemp -d /tmp/vermo-wayland-XXXXXX)
chmod 755 "$work"
started=""
cleanup() {
    for pid in $started; do kill -9 "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${VERMO_KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT INT TERM

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $*"; }
[ -n "${VERMO_TRACE:-}" ] && set -x
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }

# Four bytes of records: a game that writes its times at the end leaves six.
short_records() { printf '\052\000\144\000' > "$1/Program.dat"; }
kept_times() { [ "$(od -An -tx1 "$1/Program.dat" | tr -d ' \n')" = "$2" ]; }

# Waits for a line on a FIFO, within the guard.
read_fifo() { timeout "$guard" sh -c 'read -r line < "$1" && echo "$line"' sh "$1"; }
# Waits for the next window the compositor maps: main or winners.
next_mapped() { timeout "$guard" sh -c 'read -r line && echo "$line"' <&5; }

# Sway refuses to run as root; it then runs as nobody, in a runtime folder that nobody owns.
compositor_user=""
[ "$(id -u)" -eq 0 ] && compositor_user=nobody

# start_sway NAME SCALE: a headless sway at that scale; sets rt, WAYLAND, SWAYSOCK, sway_pid.
start_sway() {
    rt=$work/$1
    mkdir -m 700 "$rt"
    mkfifo -m 666 "$rt/ready" "$rt/mapped"
    cat > "$rt/config" <<EOF
output HEADLESS-1 resolution 1024x768 scale $2
xwayland disable
default_border none
default_floating_border none
for_window [app_id="$app_id" title="^Вермо\$"] exec echo main > $rt/mapped
for_window [app_id="$app_id" title="^Лучшие игроки\$"] exec echo winners > $rt/mapped
exec echo "\$WAYLAND_DISPLAY \$SWAYSOCK" > $rt/ready
EOF
    set -- env -i PATH=/usr/bin:/bin HOME="$rt" XDG_RUNTIME_DIR="$rt" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 sway -c "$rt/config"
    if [ -n "$compositor_user" ]; then
        chown -R "$compositor_user" "$rt"
        set -- setpriv --reuid="$compositor_user" --regid=nogroup --clear-groups "$@"
    fi
    "$@" > "$rt/sway.log" 2>&1 &
    sway_pid=$!
    started="$started $sway_pid"
    # Held open here, for reading and writing, so that a window mapped with no one waiting for it
    # never holds up the compositor's messenger.
    exec 5<> "$rt/mapped"
    ready=$(read_fifo "$rt/ready") || { cat "$rt/sway.log"; echo "sway did not start" >&2; exit 1; }
    WAYLAND=${ready% *}
    SWAYSOCK=${ready#* }
    export SWAYSOCK
    # A keyboard from the start, so the game's windows have one when they open; it stays until
    # the compositor goes.
    env XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY="$WAYLAND" wtype -s 3600000 &
    started="$started $!"
}

# Runs a program on the compositor, natively, with its own data home; sets game_pid.
on_wayland() {
    env -u DISPLAY XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY="$WAYLAND" QT_QPA_PLATFORM=wayland \
        XDG_DATA_HOME="$work/data" "$@" &
    game_pid=$!
    started="$started $game_pid"
}

# A copy of the game in a folder of its own, beside a short records file.
new_copy() {
    mkdir -p "$work/$1"
    cp "$game" "$work/$1/vermo"
    short_records "$work/$1"
}

# The main window of the process: app id, pid, x, y, width, height, fullscreen, title.
view_of() { swaymsg -t get_tree | "$here/sway_views.py" | awk -F '\t' -v pid="$1" '$2 == pid && $8 == "Вермо"'; }

# Waits for a child to end, killing it after the guard; its exit status (137 when killed).
wait_end() {
    sh -c 'sleep "$1" & s=$!; trap "kill \$s; exit" TERM; wait "$s"; kill -9 "$2"' sh "$guard" "$1" 2>/dev/null &
    watchdog=$!
    status=0
    wait "$1" || status=$?
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    return "$status"
}

# A client of the compositor's own: the screenshots and the keys.
wl() { env XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY="$WAYLAND" "$@"; }

# The X11 build's main window at each scale, read back from a virtual display of its own.
mkfifo "$work/xdisplay"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/xdisplay" 2> "$work/xvfb.log" &
started="$started $!"
xdisplay=:$(read_fifo "$work/xdisplay")
for scale in 1 2; do
    mkdir -p "$work/x11-$scale"
    short_records "$work/x11-$scale"
    (cd "$work/x11-$scale" && env -u WAYLAND_DISPLAY DISPLAY="$xdisplay" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        XDG_DATA_HOME="$work/data" timeout "$guard" "$grab" grab "$work/x11-$scale.png")
done

for scale in 1 2; do
    start_sway "scale$scale" "$scale"
    new_copy "game$scale"
    on_wayland "$work/game$scale/vermo"
    next_mapped > /dev/null
    set -- $(view_of "$game_pid" | cut -f1,3-6)
    if [ "${1:-}" = "$app_id" ]; then pass "scale $scale: the app id is the desktop entry's, $app_id"; else fail "scale $scale: app id '${1:-}', not $app_id"; fi
    # The compositor shows a new window from one of its next frames: read it back until it does.
    tries=0
    until wl grim -g "$2,$3 ${4}x$5" "$work/wayland-$scale.png" &&
          diff=$("$grab" same "$work/x11-$scale.png" "$work/wayland-$scale.png") || [ $tries -ge 40 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    if diff=$("$grab" same "$work/x11-$scale.png" "$work/wayland-$scale.png"); then
        pass "scale $scale: the main window on Wayland is the X11 build's, pixel for pixel"
    else
        fail "scale $scale: the main window differs from the X11 build's: $diff"
    fi
    # A new game, then the game's own exit key.
    wl wtype -k F3
    wl wtype -k F12
    if wait_end "$game_pid" && kept_times "$work/game$scale" 2a0064000000; then
        pass "scale $scale: F3 then F12 end the game and keep the times"
    else
        fail "scale $scale: after F3 and F12 the game did not end keeping the times"
    fi
    kill "$sway_pid"; wait "$sway_pid" 2>/dev/null || true
done

[ -n "${VERMO_STOP_AFTER_PICTURES:-}" ] && exit 0
start_sway requests 1
# The compositor asks for the whole screen, then to maximise (sway's tiling asks the same):
# the window keeps its size and the game goes on; then the compositor's close ends it, keeping
# the times. The best players window opened after each request shows the game has handled it;
# the size is the one the game last gave its main window (a tile shows it in its middle).
new_copy requests
on_wayland WAYLAND_DEBUG=client "$work/requests/vermo" 2> "$work/requests.log"
next_mapped > /dev/null
main_size() {
    surface=$(grep -o 'xdg_surface@[0-9]*\.set_window_geometry' "$work/requests.log" | head -n 1 | cut -d. -f1)
    grep -o "$surface\.set_window_geometry([0-9, ]*)" "$work/requests.log" | tail -n 1 | sed 's/.*(//; s/)//'
}
before=$(main_size)
kept_size=yes
for request in "fullscreen enable" "floating disable"; do
    swaymsg "[pid=$game_pid title=\"^Вермо\$\"] $request" > /dev/null
    wl wtype -M alt "л" -m alt
    opened=$(next_mapped) || opened=""
    swaymsg "[pid=$game_pid title=\"^Лучшие игроки\$\"] kill" > /dev/null
    after=$(main_size)
    [ "$opened" = winners ] && [ "$after" = "$before" ] || kept_size="no: '$request' gave '$after' after '$before'"
done
if kill -0 "$game_pid" 2>/dev/null && [ "$kept_size" = yes ]; then
    pass "a request for the whole screen or to tile ends nothing and leaves the window as it was"
else
    fail "after the compositor's requests: alive $(kill -0 "$game_pid" 2>/dev/null && echo yes || echo no), $kept_size"
fi
swaymsg "[pid=$game_pid] kill" > /dev/null
if wait_end "$game_pid" && kept_times "$work/requests" 2a0064000000; then
    pass "the compositor's close ends the game and keeps the times"
else
    fail "the compositor's close did not end the game keeping the times"
fi

# The best players window: transient for the main window, of a fixed size, never asking to be
# maximised or minimised (the requests as the game's side of the connection logs them).
new_copy winners
on_wayland WAYLAND_DEBUG=client "$work/winners/vermo" 2> "$work/winners.log"
next_mapped > /dev/null
wl wtype -M alt "л" -m alt   # the menu's "&Лучшие игроки"
winners=$(next_mapped) || winners=""
toplevels=$(grep -o 'xdg_toplevel@[0-9]*' "$work/winners.log" | sort -u | tr '\n' ' ')
modal=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("Лучшие игроки")' "$work/winners.log" | head -n 1 | cut -d. -f1)
if [ "$winners" = winners ] && [ -n "$modal" ] &&
   grep -q "$modal\.set_parent(xdg_toplevel@" "$work/winners.log" &&
   ! grep -q "$modal\.set_\(maximized\|minimized\|fullscreen\)" "$work/winners.log"; then
    min=$(grep -o "$modal\.set_min_size([0-9, ]*)" "$work/winners.log" | tail -n 1 | sed 's/.*(//; s/)//')
    max=$(grep -o "$modal\.set_max_size([0-9, ]*)" "$work/winners.log" | tail -n 1 | sed 's/.*(//; s/)//')
    if [ -n "$min" ] && [ "$min" = "$max" ]; then
        pass "the best players window is transient for the main window, of a fixed size ($min), never maximised or minimised"
    else
        fail "the best players window's size is not fixed: at least ($min), at most ($max)"
    fi
else
    fail "the best players window ('$winners', $modal of $toplevels) is not a fixed transient window"
fi

# The compositor killed under a game that holds times: the game ends and keeps them.
kill -9 "$sway_pid"; wait "$sway_pid" 2>/dev/null || true
if status=0; wait_end "$game_pid" || status=$?; [ "$status" -ne 137 ] && kept_times "$work/winners" 2a0064000000; then
    pass "the compositor killed, the game ends and keeps the times"
else
    fail "the compositor killed, the game did not end keeping the times"
fi

# A field asked larger than the screen: the window is held to the screen's size and lies on it
# whole once grown, though a Wayland program cannot move its window.
start_sway grow 1
mkdir -p "$work/grow"
cp "$grab" "$work/grow/"
short_records "$work/grow"
mkfifo "$work/grow/out"
exec 6<> "$work/grow/out"   # read and written here: opening it waits for no one
on_wayland "$work/grow/vermo_qt_window_grab" grow >&6
next_mapped > /dev/null
grown=$(timeout "$guard" sh -c 'read -r line && echo "$line"' <&6) || grown=""
# The compositor takes the new size from one of the window's next frames.
tries=0
until set -- $(view_of "$game_pid" | cut -f3-6) && [ "grown ${3:-}x${4:-}" = "$grown" ] || [ $tries -ge 40 ]; do
    tries=$((tries + 1))
    sleep 0.05
done
output="1024 768"   # start_sway's
if [ "grown ${3:-}x${4:-}" = "$grown" ] && [ "$1" -ge 0 ] && [ "$2" -ge 0 ] &&
   [ $(($1 + $3)) -le "${output% *}" ] && [ $(($2 + $4)) -le "${output#* }" ]; then
    pass "a field asked larger than the screen grows the window to ${3}x$4, whole on the ${output% *}x${output#* } screen at $1,$2"
else
    fail "a field asked larger than the screen: '$grown', the window at ${1:-?},${2:-?} ${3:-?}x${4:-?} on ${output% *}x${output#* }"
fi
swaymsg "[pid=$game_pid] kill" > /dev/null
wait_end "$game_pid" || true
kill "$sway_pid"; wait "$sway_pid" 2>/dev/null || true

# A scripted win: its new best time on the disk as the win message opens, and still there once
# the compositor is gone.
start_sway win 1
mkdir -p "$work/win"
printf '\144\000\310\000\347\003' > "$work/win/Program.dat"
mkfifo "$work/win/out"
exec 4<> "$work/win/out"   # read and written here: opening it waits for no one
on_wayland "$harness" "$work/win" >&4
won=$(timeout "$guard" sh -c 'read -r line && echo "$line"' <&4) || won=""
if [ "$won" = won ] && kept_times "$work/win" 0700c800e703; then
    pass "a scripted win on Wayland has its time on the disk as its message opens"
else
    fail "a scripted win on Wayland: '$won', records $(od -An -tx1 "$work/win/Program.dat")"
fi
kill -9 "$sway_pid"; wait "$sway_pid" 2>/dev/null || true
if status=0; wait_end "$game_pid" || status=$?; [ "$status" -ne 137 ] && kept_times "$work/win" 0700c800e703; then
    pass "the compositor killed after the win, the new best time stays"
else
    fail "the compositor killed after the win, the game did not end keeping its best time"
fi

echo "wayland-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

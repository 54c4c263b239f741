# Sourced by the scripts that run programs under Wine: a virtual display of their own.
# start_own_display WORK_DIR SCREEN starts Xvfb on a free display number, or on OWN_DISPLAY
# (":70") when that is set, exports DISPLAY and leaves the server's process in XVFB_PID for the
# caller's cleanup to end. The programs on it
# get a session bus address with no bus behind it: left unset, a program that looks for the
# bus (Qt does) would have D-Bus launch a daemon for the display, which outlives the run.
start_own_display() {
    mkfifo "$1/display"
    Xvfb ${OWN_DISPLAY:+"$OWN_DISPLAY"} -displayfd 9 -screen 0 "$2" -nolisten tcp 9>"$1/display" 2>"$1/xvfb.log" &
    XVFB_PID=$!
    # Xvfb names the display it took once it is ready; if it fails, the pipe just ends.
    own_display=$(timeout 30 head -n 1 "$1/display") || own_display=""
    [ -n "$own_display" ] || { echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2; return 1; }
    export DISPLAY=":$own_display"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$1/no-session-bus"
}

#!/bin/sh
# The game played by a blind player: Orca reading it, on a display, a session bus and an
# accessibility bus of its own, its speech written to a file by speech-dispatcher's generic
# module instead of a sound card.
# Usage: orca_test.sh HARNESS
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
XVFB_PID=""
trap '[ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT
. "$here/../../../scripts/own-display.sh"
start_own_display "$work" 1280x1024x24

mkdir -m 700 "$work/run"
mkdir -p "$work/config/speech-dispatcher/modules" "$work/data/orca" "$work/game"
# The buses started on request take this environment, so it is set before the session starts.
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" HOME="$work" GSETTINGS_BACKEND=memory LANG=C.UTF-8 LC_ALL=C.UTF-8

# The module's sound goes nowhere; what it would say goes to the file, a line an utterance.
printf 'pcm.!default { type null }\nctl.!default { type null }\n' >"$work/.asoundrc"
cat >"$work/config/speech-dispatcher/speechd.conf" <<EOF
LogLevel 3
LogDir "$work"
AudioOutputMethod "alsa"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "ru"
EOF
cat >"$work/config/speech-dispatcher/modules/file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$work/spoken"
GenericMaxChunkLength 100000
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "male1" "ru"
AddVoice "en" "male1" "en"
EOF
# Orca reads one cell of a table at a time, not its whole row.
cat >"$work/data/orca/user-settings.conf" <<EOF
{"general": {"profile": ["Default", "default"], "readFullRowInGUITable": false},
 "profiles": {"default": {"profile": ["Default", "default"], "readFullRowInGUITable": false}},
 "pronunciations": {}, "keybindings": {}}
EOF

# The accessibility bus starts on the first request; its registry presses the mouse for Orca on
# the display.
status=0
dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
    /usr/bin/python3 "$1" "$2" "$3"' sh "$here/orca_speech.py" "$1" "$work" || status=$?

# The accessibility bus's processes end once the session has: the display outlasts them.
ended() {
    for pid in $(cat "$work/bus-processes" 2>/dev/null); do
        state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
        [ -z "$state" ] || [ "$state" = Z ] || return 1
    done
}
polls=0
until ended || [ $polls -ge 1500 ]; do sleep 0.02; polls=$((polls + 1)); done
ended || echo "the accessibility bus outlived its session: $(cat "$work/bus-processes")" >&2
exit $status

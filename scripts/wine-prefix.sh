# Sourced by the scripts that run the cross-built programs under Wine. make_wine_prefix makes
# the prefix WINEPREFIX names if it is not there yet, one in which Wine draws the frames itself,
# as Windows does, and waits for no window manager. Needs the display already.
make_wine_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "making the Wine prefix $WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w  # the prefix is on disk once its server has ended
    fi
    if ! grep -qs '"Managed"="N"' "$WINEPREFIX/user.reg"; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        wineserver -w
    fi
}

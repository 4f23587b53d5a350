# Sourced by scripts: a private Wine prefix on a private Xvfb display.
# wine_session_start sets WINEPREFIX, DISPLAY and the locale; wine_session_stop
# ends Wine and the display and removes the prefix.

wine_session_start() {
    WINE_SESSION_DIR="$(mktemp -d /tmp/orvex-wine.XXXXXX)"
    export WINEPREFIX="$WINE_SESSION_DIR/prefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree=;mshtml="
    # Code page 932, as on the systems the texts are written for.
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    if [ "${1:-}" != "--keep-display" ] || [ -z "${DISPLAY:-}" ]; then
        local n=$(( 100 + RANDOM % 800 ))
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        WINE_SESSION_XVFB=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    fi
    # Keep one wineserver for the whole session: each program then starts at once.
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wineboot -i >/dev/null 2>&1
    local reg="$WINE_SESSION_DIR/session.reg"
    printf '%s\r\n' 'REGEDIT4' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"MS Shell Dlg"="IPAPGothic"' '"MS UI Gothic"="IPAPGothic"' '"Tahoma"="IPAPGothic"' \
        '"MS Shell Dlg 2"="IPAPGothic"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' > "$reg"
    wine regedit /S "$reg" >/dev/null 2>&1
    # Restart Wine so the virtual desktop (with its tray) takes effect.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p
    # Wine starts its services with the first program; start them here, with
    # their output detached, or they would hold the test runner's pipe open.
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1
}

wine_session_stop() {
    wineserver -k 2>/dev/null || true
    if [ -n "${WINE_SESSION_XVFB:-}" ]; then kill "$WINE_SESSION_XVFB" 2>/dev/null || true; fi
    [ -n "${WINE_SESSION_DIR:-}" ] && rm -rf "$WINE_SESSION_DIR"
}

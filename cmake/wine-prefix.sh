#!/bin/sh
# Makes the Wine prefix PREFIX once, ready for the program and its tests: the
# prefix itself, the display driver, and Marlett (scripts/wine-fonts.sh). Safe
# when several runs start together: the first one makes the prefix under a
# lock while the others wait for it, and a prefix is used only once it is
# marked ready. Does nothing when the prefix is ready.
# Usage: wine-prefix.sh PREFIX [null|x11] [DPI]
#   null (the default): the null display driver, so that windows need no
#         display and nothing is drawn;
#   x11:  Wine's X11 driver, with the windows unmanaged (Wine draws their
#         frames), for a virtual display without a window manager.
#   DPI:  the display scale in dots per inch (96, the default, is 100%; 144
#         is 150%, 192 is 200%), as the display settings set it.
set -e
prefix=$1
driver=${2:-null}
dpi=${3:-96}
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
fonts_script="$(dirname "$0")/../scripts/wine-fonts.sh"

[ -f "$prefix/.keyfolio-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/.keyfolio-ready" ]; then
        /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
        case "$driver" in
        null)
            /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
                >/dev/null 2>&1
            ;;
        x11)
            /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
                >/dev/null 2>&1
            ;;
        esac
        if [ "$dpi" != 96 ]; then
            /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
                /d "$dpi" /f >/dev/null 2>&1
        fi
        wineserver -w || true
        sh "$fonts_script" "$prefix"
        touch "$prefix/.keyfolio-ready"
    fi
) 9>"$prefix.lock"

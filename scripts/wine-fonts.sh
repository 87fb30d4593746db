#!/bin/sh
# Puts Marlett, the symbol font that draws the caption buttons (minimise,
# close), into the Fonts folder of the Wine prefix $1. Debian's fonts-wine
# ships it, but Wine does not find it in the package's folder and draws the
# buttons as the letters "0 1 r" instead. Does nothing when it is there.
# Usage: wine-fonts.sh PREFIX
set -e
fonts="$1/drive_c/windows/Fonts"
if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
fi

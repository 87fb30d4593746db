#!/usr/bin/env bash
# Installs what is missing, builds Keyfolio and runs it under Wine, passing
# on any arguments (the database path). With a display ($DISPLAY) the window
# opens there; without one the program runs on a virtual display, a
# screenshot is taken once it has come up, its path is printed, and the
# program is ended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${KEYFOLIO_JOBS:-2}
build() { # tree, toolchain
    cmake -S . -B "build/$1" -DCMAKE_TOOLCHAIN_FILE="cmake/$2" >/dev/null
    cmake --build "build/$1" -j "$jobs" --target keyfolio
}
build win32 toolchain-mingw32.cmake
build win64 toolchain-mingw64.cmake

# The 32-bit program is the primary one; where this kernel cannot run 32-bit
# programs (Wine's 32-bit part is one), its 64-bit twin runs instead.
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    exe=build/win32/keyfolio.exe
    loader=/usr/lib/wine/wine
    echo "run: the 32-bit program ($exe)" >&2
else
    exe=build/win64/keyfolio.exe
    loader=/usr/lib/wine/wine64
    echo "run: this kernel cannot run 32-bit programs; running the 64-bit twin ($exe)" >&2
fi

export WINEPREFIX="$PWD/build/wineprefix-run"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Without a window manager, Wine draws the frames itself.
sh cmake/wine-prefix.sh "$WINEPREFIX" x11

if [ -n "${DISPLAY:-}" ]; then
    exec "$loader" "$exe" "$@"
fi

display=:${KEYFOLIO_DISPLAY:-77}
Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 2
"$loader" "$exe" "$@" &
program=$!
sleep "${KEYFOLIO_SCREENSHOT_DELAY:-8}"
mkdir -p build/screenshots
shot=build/screenshots/keyfolio-$(date +%Y%m%d-%H%M%S).png
import -window root "$shot"
echo "run: screenshot of the program: $PWD/$shot"
kill "$program" 2>/dev/null || true
wineserver -k 2>/dev/null || true

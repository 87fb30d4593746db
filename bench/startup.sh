#!/usr/bin/env bash
# Start-up benchmark: the time from starting keyfolio.exe to its Security
# dialog being shown, beside the time a bare dialog program built with the
# same toolchain takes to show its one dialog; both started the same way by
# one probe under Wine, alternated, and the medians' ratio printed.
# With --templates, a second run times the program's two first windows made
# from their templates with nothing else (bench/startup/templates_only.c)
# beside the bare dialog: what the windows themselves cost.
# Usage: bench/startup.sh [ROUNDS] [--templates]   (default 21)
# Measures the 32-bit program, the one users get, where this kernel runs
# 32-bit programs, and its 64-bit twin where it cannot; it says which.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-21}
templates=${2:-}
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    tree=build/win32 toolchain=toolchain-mingw32.cmake
    echo "startup: the 32-bit program ($tree/keyfolio.exe)"
else
    tree=build/win64 toolchain=toolchain-mingw64.cmake
    echo "startup: this kernel cannot run 32-bit programs; the 64-bit twin ($tree/keyfolio.exe)"
fi
cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain" >/dev/null
cmake --build "$tree" -j "${KEYFOLIO_JOBS:-2}" --target keyfolio bare_dialog startup_probe \
    templates_only >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
win() { echo "Z:${1//\//\\}"; }
run() { # program caption [argument]
    cmake/wine-run.sh "$PWD/$tree/wineprefix" "$tree/bench/startup_probe.exe" "$rounds" \
        "$(win "$PWD/$1")" "$2" "$(win "$PWD/$tree/bench/bare_dialog.exe")" Bare ${3:+"$3"}
}
run "$tree/keyfolio.exe" Security "$(win "$data")\\keyfolioinfo.dat"
if [ "$templates" = --templates ]; then
    run "$tree/bench/templates_only.exe" Security
fi

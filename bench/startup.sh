#!/usr/bin/env bash
# Start-up benchmark: the time from starting keyfolio.exe to its Security
# dialog being shown, beside the time a bare dialog program built with the
# same toolchain takes to show its one dialog; both started the same way by
# one probe under Wine, alternated, and the medians' ratio printed.
# Usage: bench/startup.sh [ROUNDS]   (default 21; the 64-bit tree)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-21}
tree=build/win64
cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build "$tree" -j "${KEYFOLIO_JOBS:-2}" --target keyfolio bare_dialog startup_probe >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
win() { echo "Z:${1//\//\\}"; }
exec cmake/wine-run.sh "$PWD/$tree/wineprefix" "$tree/bench/startup_probe.exe" "$rounds" \
    "$(win "$PWD/$tree/keyfolio.exe")" Security "$(win "$PWD/$tree/bench/bare_dialog.exe")" Bare \
    "$(win "$data")\\keyfolioinfo.dat"

#!/usr/bin/env bash
# Installs what is missing, builds the native, Windows 32-bit and Windows 64-bit
# trees, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${KEYFOLIO_JOBS:-2}
status=0

build_tree() { # name, extra cmake arguments...
    local name=$1
    shift
    cmake -S . -B "build/$name" "$@" >/dev/null
    cmake --build "build/$name" -j "$jobs"
}

build_tree native
build_tree win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
build_tree win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake

for tree in native win32 win64; do
    echo "=== tests: $tree"
    ctest --test-dir "build/$tree" --output-on-failure -j "$jobs" || status=1
done
exit $status

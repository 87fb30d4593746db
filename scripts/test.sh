#!/usr/bin/env bash
# Installs what is missing, builds the native, Windows 32-bit and Windows 64-bit
# trees, and runs every test, then the database loader's fuzzer for a minute.
# Exits non-zero on any failure.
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
    if [ "$tree" = win32 ] && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
        echo "(this kernel cannot run 32-bit programs, Wine's 32-bit part among them:"
        echo " the 32-bit tree is built, and its Wine test runs are reported as skipped)"
    fi
    ctest --test-dir "build/$tree" --output-on-failure -j "$jobs" || status=1
done

# The database loader under the fuzzer for a minute, on a copy of the seed
# corpus (the committed one stays as it is); anything it finds fails the run
# and is left in build/fuzz/findings.
echo "=== fuzz: database loader"
build_tree fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKEYFOLIO_FUZZ=ON
ctest --test-dir build/fuzz --output-on-failure || status=1
rm -rf build/fuzz/corpus-run build/fuzz/findings
mkdir -p build/fuzz/findings
cp -r tests/fuzz/corpus build/fuzz/corpus-run
build/fuzz/load_fuzzer -max_total_time=60 -timeout=30 -max_len=4096 -dict=tests/fuzz/load.dict \
    -artifact_prefix=build/fuzz/findings/ build/fuzz/corpus-run || status=1
exit $status

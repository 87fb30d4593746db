#!/bin/sh
# Runs a Windows program under Wine in a prefix of the build tree's own.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made on first use (wine-prefix.sh; the test runner makes it
# once before any test) with the null display driver, so the program's windows
# need no display; nothing waits for a Mono or Gecko download.
# KEYFOLIO_TEST_DPI, when set, is the display scale a prefix made here gets
# (wine-prefix.sh); the program sees it too.
# A 32-bit program needs a kernel that runs 32-bit Linux programs (Wine's
# 32-bit part is one); where the kernel cannot, the run ends with 77, which
# the test runner counts as skipped.
set -e
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# Overrides from the caller (a test that runs without a system library, say)
# come after the prefix's own.
export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# The PE header's machine field: 0x8664 for x86-64, 0x014c for i386.
machine=$(od -An -tx1 -j "$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')" -N 6 "$1" | tr -d ' \n')
case "$machine" in
50450000648*) loader=/usr/lib/wine/wine64 ;;
*)
    loader=/usr/lib/wine/wine
    if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
        echo "wine-run: this kernel cannot run 32-bit programs; $(basename "$1") skipped" >&2
        exit 77
    fi
    ;;
esac
[ -x "$loader" ] || loader=wine

sh "$(dirname "$0")/wine-prefix.sh" "$prefix" null "${KEYFOLIO_TEST_DPI:-96}"
exec "$loader" "$@"

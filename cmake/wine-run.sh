#!/bin/sh
# Runs a Windows program under Wine in a prefix of the build tree's own.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is created on first use with the null display driver, so the
# program's windows need no display; nothing waits for a Mono or Gecko download.
set -e
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$prefix/.keyfolio-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.keyfolio-ready" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
            wineserver -w
            touch "$prefix/.keyfolio-ready"
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"

#!/bin/sh
# Checks a built keyfolio.exe: a Windows GUI program of the expected machine
# type that needs nothing but DLLs every Windows has (the C++ run-time is
# linked in), so the one file runs on a clean Windows.
# Usage: check-executable.sh OBJDUMP EXE EXPECTED-FORMAT [SUBSYSTEM [MAX-BYTES]]
# SUBSYSTEM is "Windows GUI" (the default) or "Windows CUI" (a console program);
# MAX-BYTES, when given, is the largest size the file may have.
set -eu
objdump=$1
exe=$2
format=$3
subsystem=${4:-Windows GUI}
max_bytes=${5:-}
headers=$("$objdump" -p "$exe")
status=0
echo "$headers" | grep -q "file format $format\$" || {
    echo "FAIL: $exe is not $format"
    status=1
}
echo "$headers" | grep -q "Subsystem.*($subsystem)" || {
    echo "FAIL: $exe is not a $subsystem program"
    status=1
}
for dll in $(echo "$headers" | sed -n 's/.*DLL Name: //p'); do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | msvcrt.dll | advapi32.dll | bcrypt.dll) ;;
    *)
        echo "FAIL: $exe needs $dll, which a clean Windows does not have"
        status=1
        ;;
    esac
done
if [ -n "$max_bytes" ]; then
    size=$(wc -c <"$exe")
    if [ "$size" -gt "$max_bytes" ]; then
        echo "FAIL: $exe is $size bytes, more than $max_bytes"
        status=1
    fi
fi
[ $status -eq 0 ] && echo "1 passed, 0 failed: $exe is a self-contained $format $subsystem program"
exit $status

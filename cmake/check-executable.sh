#!/bin/sh
# Checks a built keyfolio.exe: a Windows GUI program of the expected machine
# type that needs nothing but DLLs every Windows has (the C++ run-time is
# linked in), so the one file runs on a clean Windows.
# Usage: check-executable.sh OBJDUMP EXE EXPECTED-FORMAT [SUBSYSTEM]
# SUBSYSTEM is "Windows GUI" (the default) or "Windows CUI" (a console program).
set -eu
objdump=$1
exe=$2
format=$3
subsystem=${4:-Windows GUI}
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
[ $status -eq 0 ] && echo "1 passed, 0 failed: $exe is a self-contained $format $subsystem program"
exit $status

#!/bin/sh
# keyfolio-cli.exe under Wine on a database file the core wrote, with the
# passwords on standard input: list, show, add, a wrong password, generate.
# Output to a pipe is UTF-8 with CR LF line ends.
# Usage: cli_smoke.sh WINE-RUN PREFIX KEYFOLIO-CLI MAKE-DATABASE WORK-FOLDER
set -u
wine_run=$1
prefix=$2
cli=$3
make_database=$4
work=$5

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

passed=0
failed=0
check() { # name, expected exit code, actual exit code, expected output file, actual output file
    if [ "$2" = "$3" ] && { [ -z "$4" ] || cmp -s "$4" "$5"; }; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1 (exit $3, expected $2)"
        [ -z "$4" ] || { echo "expected:"; od -c "$4"; echo "got:"; od -c "$5"; }
        cat err.txt
    fi
}
tool() { # input, arguments...
    input=$1
    shift
    printf "$input" | "$wine_run" "$prefix" "$cli" --file smoke.dat "$@" >out.txt 2>err.txt
}

"$wine_run" "$prefix" "$make_database" smoke.dat
status=$?
[ $status -eq 77 ] && exit 77
[ $status -eq 0 ] || { echo "FAIL: the database could not be made"; exit 1; }

tool 'smoke\n' --password-stdin list
printf 'Bank\r\nCaf\303\251\r\n' >expected.txt
check "list" 0 $? expected.txt out.txt

tool 'smoke\n' --password-stdin show Bank
printf 'Description: Bank\r\nUser name:   alice\r\nPassword:    ********\r\nHint:        pet\r\nURL:         http://bank.example\r\nComments:    \r\n' >expected.txt
check "show" 0 $? expected.txt out.txt

tool 'smoke\n' --password-stdin show "caf$(printf '\303\251')" --field password
printf 'latte\r\n' >expected.txt
check "show --field of an 8-bit description" 0 $? expected.txt out.txt

tool 'smoke\nn3w p\n' --password-stdin add Shop --user bob
check "add" 0 $? "" out.txt
tool 'smoke\n' --password-stdin show shop --field password
printf 'n3w p\r\n' >expected.txt
check "show the added entry" 0 $? expected.txt out.txt

tool 'wrong\n' --password-stdin list
check "wrong master password" 2 $? "" out.txt

tool '' generate --length 12 --numbers --count 3
out_ok=0
[ "$(tr -d '\r' <out.txt | grep -c '^[A-Za-z][0-9]\{11\}$')" = 3 ] && out_ok=1
check "generate" "0 1" "$? $out_ok" "" out.txt

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]

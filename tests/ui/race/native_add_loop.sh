#!/bin/sh
# The native keyfolio-cli adding entries "Native 1", "Native 2", ... to a
# database file, one process each, while a window test saves entries in the
# same file; the window test starts this loop under Wine (as a Linux program)
# and the two keep pace through two files.
# Usage: native_add_loop.sh CLI FILE INPUT COUNT PACE RESULTS
#   INPUT    the command's standard input: the master password and the
#            entries' password, a line each
#   COUNT    how many entries to add
#   PACE     written by the window test: "DONE TOTAL" (its saves done of its
#            total), or "stop"; add i starts only once (i - 1) / COUNT is
#            less than DONE / TOTAL: the window test writes DONE as it
#            presses Save, and the adds of that share run beside its save
#   RESULTS  a line per add: its number and "saved", "busy" (the file was
#            being saved by another program for too long) or "failed CODE
#            TEXT"; "end" when the loop is over (or has stopped)
# The loop ends early on "stop", when PACE is gone, or when the window test
# has not gone on for a minute.
cli=$1 file=$2 input=$3 count=$4 pace=$5 results=$6
output="$results.out"
trap 'rm -f "$output"; echo end >>"$results"' EXIT
# The tool's settings file lies beside the results, not in the user's folder.
export XDG_CONFIG_HOME="${results%/*}/config"
: >"$results"
i=1
while [ "$i" -le "$count" ]; do
    waited=0
    while :; do
        [ -f "$pace" ] || exit 0
        done= total=
        read -r done total <"$pace" || :
        [ "$done" = stop ] && exit 0
        case "$done$total" in
        '' | *[!0-9]*) ;;
        *) [ $(((i - 1) * total)) -lt $((done * count)) ] && break ;;
        esac
        waited=$((waited + 1))
        [ "$waited" -ge 6000 ] && exit 0
        sleep 0.01
    done
    if "$cli" --file "$file" --password-stdin --no-classic-notice add "Native $i" \
        --user native <"$input" >"$output" 2>&1; then
        echo "$i saved" >>"$results"
    else
        code=$?
        if [ "$code" -eq 5 ] && grep -q "being saved by another program" "$output"; then
            echo "$i busy" >>"$results"
        else
            echo "$i failed $code $(tr '\n' ' ' <"$output")" >>"$results"
        fi
    fi
    i=$((i + 1))
done

#!/usr/bin/env bash
# Opens each window of Keyfolio under a virtual display and saves a PNG of it:
#   1-main-with-security.png  the main window with the Security dialog on top,
#                             there being no file yet
#   2-change-password.png     the Change Password dialog over Security, at the
#                             second start
#   3-main.png                the main window after the login
#   4-tooltip-generate.png    the mouse resting on the Generate Password button
#   5-generator.png           the generator dialog over the main window
#   6-about.png               the About box over the main window
#   7-tooltip-launch.png      a URL typed, the mouse resting on the Launch button
#   8-file-protection.png     the File Protection dialog over the main window,
#                             opened from the system menu
#   9-locked.png              the locked window, the Security dialog over it
#   10-import-open.png        the Open dialog of the system menu's Import...
#   11-import.png             the Import dialog over the main window
#   12-import-summary.png     the Import Summary over the main window
#   13-export-save.png        the Save As dialog of Export..., after the warning
#   14-conflicts.png          the Conflict Copies dialog over the main window
#   15-classic-notice.png     the notice about a classic file after the login,
#                             the file switched to classic in File Protection
#                             and the program started again
#   16-passwords-differ.png   the message of two different new passwords over
#                             the Security dialog
#   17-conflict-copy-password.png
#                             the Conflict Copy Password dialog of a copy saved
#                             under another master password, at Merge
#   18-delete-question.png    the question Delete asks, over the main window,
#                             at the second start
#   19-security.png           the Security dialog at the second start, over a
#                             file
#   20-merged.png             the message of what Merge did, over the main
#                             window
#   21-find.png               the Find dialog over the main window, a word
#                             typed, at the second start
#   22-one-time-code.png      the entry found shown with its one-time code
# Usage: scripts/screenshots.sh [FOLDER]   (default build/screenshots)
# KEYFOLIO_DPI=120, 144 or 192 takes them at that display scale (125%, 150%,
# 200%), in a Wine prefix of that scale's own; the default is 96 (100%).
# The program runs on a fresh database path of its own (nothing is saved) in a
# Wine prefix of its own, at the centre of the screen (no saved position).
# Windows are driven with the keyboard and the mouse through xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
bash scripts/install-deps.sh

# The 32-bit program is the primary one; where this kernel cannot run 32-bit
# programs (Wine's 32-bit part is one), its 64-bit twin is shown instead.
tree=win32 toolchain=toolchain-mingw32.cmake loader=/usr/lib/wine/wine
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    echo "screenshots: this kernel cannot run 32-bit programs; showing the 64-bit twin" >&2
    tree=win64 toolchain=toolchain-mingw64.cmake loader=/usr/lib/wine/wine64
fi
# KEYFOLIO_TREE names another build tree of the same kind (e.g. win64-init).
tree=build/${KEYFOLIO_TREE:-$tree}
cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain" >/dev/null
cmake --build "$tree" -j "${KEYFOLIO_JOBS:-2}" --target keyfolio keyfolio-cli
exe=$PWD/$tree/keyfolio.exe
cli=$PWD/$tree/keyfolio-cli.exe

dpi=${KEYFOLIO_DPI:-96}
case "$dpi" in
96) export WINEPREFIX="$PWD/build/wineprefix-screenshots" ;;
120 | 144 | 192) export WINEPREFIX="$PWD/build/wineprefix-screenshots-dpi$dpi" ;;
*) echo "screenshots: KEYFOLIO_DPI is 96, 120, 144 or 192" >&2; exit 2 ;;
esac
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Without a window manager, Wine draws the frames itself.
sh cmake/wine-prefix.sh "$WINEPREFIX" x11 "$dpi"
# No saved position: the main window opens centred.
for ini in "$WINEPREFIX/drive_c/windows/keyfolio.ini" \
    "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Keyfolio/keyfolio.ini; do
    if [ -f "$ini" ]; then sed -i '/^\[Location\]/,/^\[/{/^[XY]=/d}' "$ini"; fi
done

display=:${KEYFOLIO_DISPLAY:-78}
# A screen of 1024x768 at 100%, as large again in pixels at a larger scale.
Xvfb "$display" -screen 0 $((1024 * dpi / 96))x$((768 * dpi / 96))x24 -noreset >/dev/null 2>&1 &
xvfb=$!
data=$(mktemp -d)
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

# The X window of the Windows window captioned exactly $1 (waits for it).
window() {
    local id
    for _ in $(seq 300); do
        # The newest such window: one an earlier run of the program left may
        # still be listed.
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -n | tail -1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    echo "screenshots: no window \"$1\" appeared" >&2
    return 1
}

# The number of visible windows captioned "Keyfolio": the main window and
# the message boxes over it (and what an earlier run of the program left).
keyfolio_windows() {
    xdotool search --onlyvisible --name '^Keyfolio$' 2>/dev/null | wc -l
}

# Waits for a message box over the main window: more windows captioned
# "Keyfolio" than the $1 counted before it was asked for.
box() {
    for _ in $(seq 300); do
        [ "$(keyfolio_windows)" -gt "$1" ] && return 0
        sleep 0.2
    done
    echo "screenshots: no message box appeared" >&2
    return 1
}

# Saves the screen's area under the X window $1 as $2, widened to the right
# and downwards by $3 pixels (for a tooltip that reaches past the window).
shoot() {
    local x y w h
    sleep "${KEYFOLIO_SETTLE:-1}" # let the window finish drawing
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$X y=$Y w=$((WIDTH + ${3:-0})) h=$((HEIGHT + ${3:-0}))
    mkdir -p "$out"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$2"
    echo "screenshots: $out/$2"
}

# Moves the mouse onto the main window $1 at dialog units ($2, $3): Wine draws
# the frames of unmanaged windows 3 pixels wide under a caption of 19 at 96
# DPI, both growing with the scale.
point() {
    local frame=$((3 * dpi / 96)) caption=$((19 * dpi / 96))
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + frame + (WIDTH - 2 * frame) * $2 / 354)) \
        $((Y + frame + caption + (HEIGHT - 2 * frame - caption) * $3 / 170))
}
# Rests the mouse there until the tooltip shows.
hover() {
    point "$@"
    sleep 2
}

# Presses keys in the window $1 (it is clicked on its caption first, so it
# has the keyboard).
keys() {
    local target=$1
    shift
    eval "$(xdotool getwindowgeometry --shell "$target")"
    xdotool mousemove $((X + 40)) $((Y + 8)) click 1
    sleep 0.3
    xdotool key --delay 150 "$@"
}

# The Linux root is drive Z: in every Wine prefix.
"$loader" "$exe" "Z:${data//\//\\}\\keyfolioinfo.dat" &
program=$!

main=$(window Keyfolio)
security=$(window Security)
shoot "$main" 1-main-with-security.png

# No file yet: the new password is typed twice. Two different ones are
# refused (the message box, captioned Keyfolio, lies over the main window);
# both fields are emptied, and the empty password typed twice logs in.
before=$(keyfolio_windows)
keys "$security" a Tab b Return
box "$before"
shoot "$main" 16-passwords-differ.png
xdotool key Return
sleep 0.5
keys "$security" Return
sleep 1
shoot "$main" 3-main.png

hover "$main" 272 64 # the middle of Generate Password, 263,57 18x15
shoot "$main" 4-tooltip-generate.png 120

# The Generate Password button is the third tab stop after the description
# box, which has the focus after the login.
keys "$main" Tab Tab Tab space
generator=$(window "Generate Random Password")
shoot "$main" 5-generator.png
keys "$generator" Escape
sleep 0.5

keys "$main" alt+a
about=$(window About)
shoot "$main" 6-about.png
keys "$about" Return
sleep 0.5

# The system menu (Alt+Space), then its item "File &protection...".
keys "$main" alt+space
sleep 0.5
xdotool key p
protection=$(window "File Protection")
shoot "$main" 8-file-protection.png
keys "$protection" Escape
sleep 0.5

# Import: the system menu's "&Import...", the Open dialog with the file's
# name typed, the Import dialog, then its summary.
printf 'name,url,username,password,note\r\nBank,https://bank.example,alice,pw1,savings\r\nMail,https://mail.example,bob,pw2,\r\n' \
    >"$data/browser-export.csv"
keys "$main" alt+space
sleep 0.5
xdotool key i
open=$(window "Import from a CSV File")
shoot "$open" 10-import-open.png
xdotool type --delay 20 "Z:${data//\//\\}\\browser-export.csv"
xdotool key Return
import=$(window Import)
shoot "$main" 11-import.png
keys "$import" Return
summary=$(window "Import Summary")
shoot "$main" 12-import-summary.png
keys "$summary" Return
sleep 0.5


# Export: the warning answered Yes, then the Save As dialog; Esc there.
keys "$main" alt+space
sleep 0.5
xdotool key e
sleep 1
xdotool key y
save=$(window "Export to a CSV File")
shoot "$save" 13-export-save.png
xdotool key Escape
sleep 0.5

# A conflict copy beside the file: offered when the window next comes to the
# front (here, after the About box); Not now.
cp "$data/keyfolioinfo.dat" "$data/keyfolioinfo.sync-conflict-20261216-184512-ABCDEFG.dat"
keys "$main" alt+a
about=$(window About)
keys "$about" Return
conflicts=$(window "Conflict Copies")
shoot "$main" 14-conflicts.png
keys "$conflicts" Escape
sleep 0.5

# Another copy, saved by keyfolio-cli under another master password, makes
# the offer come again; Merge asks for that copy's password; Skip, and the
# messages of what was merged (after the save) and of the copy that stays
# are answered.
printf 'other\nsecret\n' | "$loader" "$cli" --password-stdin --no-classic-notice \
    --file "Z:${data//\//\\}\\keyfolioinfo.sync-conflict-20261217-091500-HIJKLMN.dat" \
    add "Other computer" --user bob >/dev/null
keys "$main" alt+a
about=$(window About)
keys "$about" Return
conflicts=$(window "Conflict Copies")
keys "$conflicts" Return
copy=$(window "Conflict Copy Password")
shoot "$main" 17-conflict-copy-password.png
before=$(keyfolio_windows)
keys "$copy" Escape
box "$before"
shoot "$main" 20-merged.png
xdotool key Return
# Then the message of the copy that stays (the skipped one).
sleep 1
box "$before"
xdotool key Return
sleep 0.5

# A URL enables Launch (a click in the middle of the URL field, 95,91 165x14).
point "$main" 177 98
xdotool click 1
xdotool type --delay 50 "example.org"
hover "$main" 272 98 # the middle of Launch, 263,91 18x15
shoot "$main" 7-tooltip-launch.png 120

# Ctrl+L locks: the window emptied and disabled, the Security dialog over it;
# the empty master password unlocks, and the typed URL is back.
keys "$main" ctrl+l
sleep 1
security=$(window Security)
shoot "$main" 9-locked.png
keys "$security" Return
sleep 1

# File Protection: the new file is strong; Alt+C and Enter switch it to
# classic, and the message that says so is answered.
keys "$main" alt+space
sleep 0.5
xdotool key p
protection=$(window "File Protection")
keys "$protection" alt+c Return
sleep 1
xdotool key Return
sleep 0.5

# Exit, and drop the typed URL at the save prompt.
keys "$main" Escape
sleep 1
xdotool key n
wait "$program" 2>/dev/null || true
program=

# The copy that was skipped would be offered again at the next start.
rm -f "$data"/keyfolioinfo.sync-conflict-20261217-091500-HIJKLMN.dat*

# An entry with a one-time code's secret in its comments, added by
# keyfolio-cli (the file's master password is the empty one).
printf '\nsecret\n' | "$loader" "$cli" --password-stdin --no-classic-notice \
    --file "Z:${data//\//\\}\\keyfolioinfo.dat" add "Mail two-factor" --user bob \
    --url https://mail.example --comments "TOTP: otpauth://totp/Mail:bob?secret=JBSWY3DPEHPK3PXP" \
    >/dev/null

# The program again on the file, now classic: after the login the notice
# about classic protection; No (Esc), then Exit.
"$loader" "$exe" "Z:${data//\//\\}\\keyfolioinfo.dat" &
program=$!
security=$(window Security)
shoot "$security" 19-security.png
# Security: the Change button is the next tab stop after the password field.
keys "$security" Tab space
change=$(window "Change Password")
shoot "$change" 2-change-password.png
keys "$change" Escape
sleep 0.5
# Back in Security, the focus back in the password field: Login (the default
# button).
keys "$security" Return
notice=$(window "Classic Protection")
main=$(window Keyfolio)
shoot "$main" 15-classic-notice.png
keys "$notice" Escape
sleep 1

# The focus is in the description box: the first entry picked from its list
# (F4, Down, Enter), then Delete's question; No.
xdotool key F4
sleep 1
xdotool key Down
sleep 0.5
xdotool key Return
sleep 1
before=$(keyfolio_windows)
keys "$main" alt+d
box "$before"
shoot "$main" 18-delete-question.png
xdotool key n
sleep 0.5

# Ctrl+F: Find, a word typed, Down selects the first entry found; Enter
# shows it, with its one-time code.
keys "$main" ctrl+f
find=$(window Find)
xdotool type --delay 50 "mail"
sleep 0.5
xdotool key Down
shoot "$main" 21-find.png
xdotool key Down Return
sleep 1
shoot "$main" 22-one-time-code.png
keys "$main" Escape
wait "$program" 2>/dev/null || true
program=

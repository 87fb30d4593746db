#!/usr/bin/env bash
# The release as a Windows user gets it, from the Windows tree TREE (ARCH
# x86, the 32-bit programs, or x64, their 64-bit twin): scripts/release.sh
# makes the tree's package (and, from the 32-bit tree, the portable zip) from
# the tree's programs, and a second package of the same programs under a
# newer version.
# In a fresh Wine prefix of its own (and a home folder of its own, so that
# Wine's Documents folder is not this machine's), the package is installed
# with msiexec /i /qn: the three files, the Start menu's shortcut, the entry
# in Apps & features with the version, the folder on the PATH. The installed
# window program, started from the shortcut's target in its working folder,
# saves an entry through its Security dialog and main window; the database
# lands in the user's Documents folder, not in the install folder. The
# installed keyfolio-cli says the version, found on the PATH too. The newer
# package goes over it: one product registered, the newer version, the
# database and settings unchanged and the entry still there; the older one
# then refuses to go over the newer. The package is removed with msiexec /x:
# the program files, the shortcut, the entry and the install folder on the PATH gone, the
# database and the settings untouched. The zip is unpacked into a fresh
# folder, and both programs run from there: the window's database is in that
# folder, as for every copy started from a folder of the user's own.
# Usage: release_test.sh TREE DRIVER ARCH   (DRIVER: tests/release/release_driver.cpp)
set -uo pipefail
tree=$(cd "$1" && pwd)
driver=$2
arch=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$tree/release-test
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "--- $*"; }

if [ "$arch" = x86 ] && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    echo "this kernel cannot run 32-bit programs: the 32-bit package is not tried"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/home"
version=$(cat "$tree/keyfolio-version.txt")
IFS=. read -r major minor patch <<<"$version"
newer=$major.$minor.$((patch + 1))

step "packages from $tree"
if [ "$arch" = x86 ]; then
    option=--win32-tree suffix="" programs='Program Files (x86)'
else
    option=--win64-tree suffix=-x64 programs='Program Files'
fi
bash "$root/scripts/release.sh" $option "$tree" --out "$work/dist" || exit 1
bash "$root/scripts/release.sh" $option "$tree" --out "$work/newer" --package-version "$newer" ||
    exit 1
msi=$work/dist/keyfolio-$version$suffix.msi
newer_msi=$work/newer/keyfolio-$newer$suffix.msi
zip_file=$work/dist/keyfolio-$version-win32.zip
packages=("$msi" "$newer_msi")
[ "$arch" = x86 ] && packages+=("$zip_file")
for file in "${packages[@]}"; do
    [ -s "$file" ] || { echo "FAIL: release.sh made no $file"; exit 1; }
done

export HOME=$work/home
prefix=$work/prefix
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
sh "$root/cmake/wine-prefix.sh" "$prefix" || exit 1
w() { /usr/lib/wine/wine64 "$@"; }
run() { sh "$root/cmake/wine-run.sh" "$prefix" "$@"; }
windows_path() { w winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { w winepath -u "$1" 2>/dev/null | tr -d '\r'; }
lower() { tr 'A-Z' 'a-z'; }

install_dir=$prefix/drive_c/$programs/Keyfolio
program_dir=$(echo "c:\\$programs\\keyfolio" | lower)
documents=$(unix_path "$(run "$driver" documents | tr -d '\r')")
database=$documents/keyfolioinfo.dat
settings=$(unix_path "$(w cmd /c echo %APPDATA% | tr -d '\r')")/Keyfolio/keyfolio.ini
[ -n "$documents" ] && [ -d "$documents" ] || fail "no Documents folder in the prefix: '$documents'"
rm -f "$database"

# The Apps & features entries of Keyfolio (the 64-bit package says "Keyfolio
# (64-bit)"): "key|version" per line.
products() {
    local view
    for view in '' 'Wow6432Node\'; do
        w reg query "HKLM\\Software\\${view}Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null |
            tr -d '\r' | awk '
                /^HKEY/ { key = $0; name = ""; shown = "" }
                $1 == "DisplayName" { $1 = ""; $2 = ""; sub(/^ +/, ""); name = $0 }
                $1 == "DisplayVersion" { shown = $3 }
                $1 == "UninstallString" && name ~ /^Keyfolio( \(64-bit\))?$/ { print key "|" shown }'
    done | sort -u
}
system_path() {
    w reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH 2>/dev/null |
        tr -d '\r'
}
sums() { md5sum "$database" "$settings" 2>/dev/null; }

step "install $msi"
w msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i ended with $?"
for name in keyfolio.exe keyfolio-cli.exe keyfolio.chm; do
    [ -s "$install_dir/$name" ] || fail "$name is not in $programs\\Keyfolio"
done
for name in keyfolio.exe keyfolio-cli.exe; do
    cmp -s "$install_dir/$name" "$tree/$name" || fail "the installed $name is not the built one"
    run "$driver" version "$(windows_path "$install_dir/$name")" "$version" ||
        fail "the installed $name does not carry version $version"
done
# The shortcut of a per-machine package is in the Start menu of all users on
# Windows; Wine's Windows Installer puts it into the installing user's.
link=$(find "$prefix/drive_c/ProgramData" "$prefix/drive_c/users" -path '*/Start Menu/Programs/Keyfolio.lnk' |
    head -1)
[ -s "$link" ] || fail "no Start menu shortcut Keyfolio.lnk"
registered=$(products)
[ "$(echo "$registered" | grep -c .)" = 1 ] || fail "Apps & features lists: '$registered'"
[ "${registered##*|}" = "$version" ] || fail "Apps & features shows version '${registered##*|}', not $version"
system_path | lower | grep -qF "$program_dir" || fail "the PATH lacks the folder: $(system_path)"

step "the window program from its shortcut"
shortcut=$(run "$driver" shortcut "$(windows_path "$link")" | tr -d '\r')
target=$(echo "$shortcut" | sed -n 1p)
folder=$(echo "$shortcut" | sed -n 2p)
echo "shortcut: $target in $folder"
[ "$(echo "$target" | lower)" = "$program_dir\\keyfolio.exe" ] ||
    fail "the shortcut starts '$target'"
[ "$(echo "$folder" | lower | sed 's/\\$//')" = "$program_dir" ] ||
    fail "the shortcut's working folder is '$folder'"
run "$driver" save "$target" "$folder" "Bank" || fail "the installed program saved no entry"
[ -s "$database" ] || fail "no database in the Documents folder ($database)"
ls "$install_dir" | grep -qi keyfolioinfo && fail "a database was written into the install folder"
[ -s "$settings" ] || fail "no settings file $settings"

step "keyfolio-cli, installed and on the PATH"
said=$(run "$install_dir/keyfolio-cli.exe" --version | tr -d '\r')
[ "$said" = "keyfolio-cli $version" ] || fail "keyfolio-cli --version said '$said'"
said=$(w cmd /c keyfolio-cli --version 2>&1 | tr -d '\r')
[ "$said" = "keyfolio-cli $version" ] || fail "keyfolio-cli on the PATH said '$said'"

before=$(sums)
step "the newer package over it: $newer_msi"
w msiexec /i "$(windows_path "$newer_msi")" /qn || fail "msiexec /i of the newer package ended with $?"
registered=$(products)
[ "$(echo "$registered" | grep -c .)" = 1 ] || fail "after the upgrade Apps & features lists: '$registered'"
[ "${registered##*|}" = "$newer" ] || fail "after the upgrade the version shown is '${registered##*|}'"
[ -s "$install_dir/keyfolio.exe" ] || fail "the upgrade left no keyfolio.exe"
[ "$(sums)" = "$before" ] || fail "the upgrade changed the database or the settings"
count=$(run "$driver" count "$target" "$folder" | tr -d '\r')
[ "$count" = 1 ] || fail "after the upgrade the window lists '$count' entries, not the one saved"
before=$(sums)

step "the older package refuses to go over the newer"
if w msiexec /i "$(windows_path "$msi")" /qn; then fail "the older package installed over the newer"; fi
registered=$(products)
[ "${registered##*|}" = "$newer" ] || fail "after the refused downgrade the version shown is '${registered##*|}'"

step "uninstall"
w msiexec /x "$(windows_path "$newer_msi")" /qn || fail "msiexec /x ended with $?"
for name in keyfolio.exe keyfolio-cli.exe keyfolio.chm; do
    [ -e "$install_dir/$name" ] && fail "$name is still installed"
done
[ -n "$link" ] && [ -e "$link" ] && fail "the shortcut is still there"
[ -z "$(products)" ] || fail "Apps & features still lists: $(products)"
system_path | lower | grep -qF "$program_dir" && fail "the PATH still has the folder"
[ "$(sums)" = "$before" ] && [ -s "$database" ] && [ -s "$settings" ] ||
    fail "the uninstall changed or removed the database or the settings"

wineserver -k 2>/dev/null
if [ "$arch" != x86 ]; then
    [ $failures -gt 0 ] && { echo "$failures failed"; exit 1; }
    rm -rf "$work"
    echo "passed: package, upgrade, refused downgrade and uninstall of the $arch programs of $version"
    exit 0
fi

step "the portable zip in a fresh folder"
portable="$work/portable copy"
mkdir -p "$portable"
(cd "$portable" && unzip -q "$zip_file") || fail "cannot unzip $zip_file"
[ "$(cd "$portable" && ls | sort | tr '\n' ' ')" = "keyfolio-cli.exe keyfolio.chm keyfolio.exe " ] ||
    fail "the zip holds: $(ls "$portable")"
for name in keyfolio.exe keyfolio-cli.exe; do
    run "$driver" version "$(windows_path "$portable/$name")" "$version" ||
        fail "the zip's $name does not carry version $version"
done
said=$(run "$portable/keyfolio-cli.exe" --version | tr -d '\r')
[ "$said" = "keyfolio-cli $version" ] || fail "the zip's keyfolio-cli --version said '$said'"
rm -f "$database"
run "$driver" save "$(windows_path "$portable/keyfolio.exe")" "$(windows_path "$portable")" "Mail" ||
    fail "the zip's keyfolio.exe saved no entry"
[ -s "$portable/keyfolioinfo.dat" ] || fail "the zip's program kept no database in its own folder"
[ -e "$database" ] && fail "the zip's program wrote into the Documents folder"

wineserver -k 2>/dev/null
if [ $failures -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
rm -rf "$work"
echo "passed: package, upgrade, refused downgrade, uninstall and portable zip of $version"

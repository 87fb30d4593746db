#!/usr/bin/env bash
# Makes a release of Keyfolio in dist/, from the sources:
#   dist/keyfolio-VERSION.msi            the Windows Installer package (32-bit programs)
#   dist/keyfolio-VERSION-x64.msi        the same with the 64-bit twin
#   dist/keyfolio-VERSION-win32.zip      the portable copy: keyfolio.exe,
#                                        keyfolio-cli.exe and keyfolio.chm
#   dist/keyfolio-VERSION-debug.zip      the programs' debug information
#                                        (keyfolio.debug, keyfolio-cli.debug,
#                                        a folder for each kind), for developers
# VERSION is the build's one version (project(VERSION ...) in CMakeLists.txt;
# KEYFOLIO_VERSION=MAJOR.MINOR.PATCH in the environment builds another).
# Installs what it needs and this machine lacks (scripts/install-deps.sh, and
# wixl, msitools and zip), then builds both Windows trees in build/release-win32
# and build/release-win64.
#
# Options, for the tests and for a release from trees already built:
#   --win32-tree DIR    take the 32-bit programs from the built tree DIR
#   --win64-tree DIR    the 64-bit ones from DIR
#                       (with either option, nothing is built and only the
#                       packages of the trees named are made: the zip and
#                       the 32-bit package from the 32-bit tree, the x64
#                       package from the 64-bit one)
#   --out DIR           write the packages into DIR instead of dist/
#   --package-version V name the packages and the installed product V
#                       instead of the programs' version (an upgrade test
#                       makes a newer package of the same programs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

win32_tree=""
win64_tree=""
out=dist
package_version=""
while [ $# -gt 0 ]; do
    case $1 in
    --win32-tree) win32_tree=$(cd "$2" && pwd); shift 2 ;;
    --win64-tree) win64_tree=$(cd "$2" && pwd); shift 2 ;;
    --out) out=$2; shift 2 ;;
    --package-version) package_version=$2; shift 2 ;;
    *) echo "release: unknown option $1" >&2; exit 2 ;;
    esac
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need=()
for pkg in wixl msitools zip; do
    have_pkg "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "release: installing ${need[*]}"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

jobs=${KEYFOLIO_JOBS:-2}
build_tree() { # dir, toolchain
    # Empty, the version is the project's (an earlier run's number is not kept).
    cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKEYFOLIO_VERSION="${KEYFOLIO_VERSION:-}" >/dev/null
    cmake --build "$1" -j "$jobs" --target keyfolio keyfolio-cli
}
if [ -z "$win32_tree" ] && [ -z "$win64_tree" ]; then
    bash scripts/install-deps.sh
    win32_tree=$root/build/release-win32
    win64_tree=$root/build/release-win64
    build_tree "$win32_tree" cmake/toolchain-mingw32.cmake
    build_tree "$win64_tree" cmake/toolchain-mingw64.cmake
fi

version=$(cat "${win32_tree:-$win64_tree}/keyfolio-version.txt")
if [ -n "$win32_tree" ] && [ -n "$win64_tree" ] &&
    [ "$(cat "$win64_tree/keyfolio-version.txt")" != "$version" ]; then
    echo "release: the 32-bit tree is of version $version, the 64-bit one of another" >&2
    exit 1
fi
[ -z "$package_version" ] && package_version=$version
if ! [[ $package_version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "release: the version must be MAJOR.MINOR.PATCH, not \"$package_version\"" >&2
    exit 2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$out/.work
rm -rf "$work"
mkdir -p "$work"

# The shipped programs carry no debug information, only the link to their
# .debug file, and are of the machine their tree builds.
check_programs() { # tree, objdump prefix, PE format
    local tree=$1 objdump=$2-objdump format=$3 program
    for program in keyfolio keyfolio-cli; do
        "$objdump" -f "$tree/$program.exe" 2>/dev/null | grep -q "file format $format\$" || {
            echo "release: $tree/$program.exe is not a $format program" >&2
            exit 1
        }
        if "$objdump" -h "$tree/$program.exe" | grep -q '\.debug_'; then
            echo "release: $tree/$program.exe still holds debug information" >&2
            exit 1
        fi
        "$objdump" -h "$tree/$program.exe" | grep -q '\.gnu_debuglink' || {
            echo "release: $tree/$program.exe has no link to $program.debug" >&2
            exit 1
        }
        [ -s "$tree/$program.debug" ] || {
            echo "release: $tree/$program.debug is missing" >&2
            exit 1
        }
    done
    [ -s "$tree/keyfolio.chm" ] || { echo "release: $tree/keyfolio.chm is missing" >&2; exit 1; }
}

# The package of one tree: its three files staged, the WiX source built by
# wixl, and the Environment table that puts the install folder on the PATH
# added with msibuild (wixl has no Environment element), with the two actions
# that write and remove it.
make_msi() { # tree, arch (x86 or x64), package file
    local tree=$1 arch=$2 msi=$3 stage=$work/$2
    mkdir -p "$stage/tables"
    cp "$tree/keyfolio.exe" "$tree/keyfolio-cli.exe" "$tree/keyfolio.chm" "$stage/"
    (cd "$stage" && wixl -a "$arch" -D Version="$package_version" -D SourceDir=. -D Arch="$arch" \
        -o "$msi" "$root/installer/keyfolio.wxs")
    (cd "$stage/tables" && msidump -t -d . "$msi" >/dev/null)
    local sequence=$stage/tables/InstallExecuteSequence.idt action
    for action in RemoveEnvironmentStrings:3300 WriteEnvironmentStrings:5200; do
        grep -q "^${action%%:*}	" "$sequence" ||
            printf '%s\t\t%s\n' "${action%%:*}" "${action##*:}" >>"$sequence"
    done
    printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n%s\n' \
        "KeyfolioPath	=-*PATH	[~];[INSTALLDIR]	CommandLine" >"$stage/tables/Environment.idt"
    (cd "$stage/tables" && msibuild "$msi" -i InstallExecuteSequence.idt && msibuild "$msi" -i Environment.idt)
    echo "release: $msi"
}

if [ -n "$win32_tree" ]; then
    check_programs "$win32_tree" i686-w64-mingw32 pei-i386
    make_msi "$win32_tree" x86 "$out/keyfolio-$package_version.msi"
fi
if [ -n "$win64_tree" ]; then
    check_programs "$win64_tree" x86_64-w64-mingw32 pei-x86-64
    make_msi "$win64_tree" x64 "$out/keyfolio-$package_version-x64.msi"
fi

if [ -n "$win32_tree" ]; then
    zip_file=$out/keyfolio-$package_version-win32.zip
    rm -f "$zip_file"
    zip -q -j -X "$zip_file" "$win32_tree/keyfolio.exe" "$win32_tree/keyfolio-cli.exe" \
        "$win32_tree/keyfolio.chm"
    echo "release: $zip_file"
fi

debug_zip=$out/keyfolio-$package_version-debug.zip
rm -f "$debug_zip"
mkdir -p "$work/debug"
if [ -n "$win32_tree" ]; then
    mkdir -p "$work/debug/win32"
    cp "$win32_tree/keyfolio.debug" "$win32_tree/keyfolio-cli.debug" "$work/debug/win32/"
fi
if [ -n "$win64_tree" ]; then
    mkdir -p "$work/debug/win64"
    cp "$win64_tree/keyfolio.debug" "$win64_tree/keyfolio-cli.debug" "$work/debug/win64/"
fi
(cd "$work/debug" && zip -q -r -X "$debug_zip" .)
echo "release: $debug_zip"
rm -rf "$work"

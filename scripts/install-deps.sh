#!/usr/bin/env bash
# Installs whatever the build, the tests and the program need and this machine
# lacks: cmake, g++, clang, mingw-w64 for both Windows targets, GoogleTest,
# Google Benchmark, OpenSSL's libcrypto (headers), Argon2 (libargon2-dev natively;
# for the Windows trees Debian's source package, scripts/fetch-argon2.sh), Wine with its 32-bit part,
# Xvfb, ImageMagick, xdotool, Syncthing (the sync test) and Free Pascal's utilities (chmcmd and chmls,
# which compile and read the help), and wixl, msitools, zip and unzip (the release packages and
# their test).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake make g++ clang libclang-rt-14-dev python3 fonts-wine \
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 \
    googletest libgtest-dev libbenchmark-dev libssl-dev libargon2-dev dpkg-dev \
    wine wine32:i386 wine64 xvfb xauth x11-utils imagemagick xdotool fp-utils syncthing \
    wixl msitools zip unzip; do
    have_pkg "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -gt 0 ]; then
    echo "install-deps: installing ${need[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

bash "$(dirname "$0")/fetch-argon2.sh"

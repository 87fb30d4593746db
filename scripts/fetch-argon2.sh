#!/usr/bin/env bash
# Fetches the reference implementation of Argon2 that the Windows trees build
# (natively Debian's libargon2-dev is used): Debian's source package argon2 at
# the version pinned below, from Debian's own archive through apt (a deb-src
# entry for it is added when missing), checked against the pinned SHA-256
# sums and unpacked with Debian's patches into third_party/argon2. Nothing is
# downloaded from anywhere else. Does nothing when that version is there.
set -euo pipefail
cd "$(dirname "$0")/.."

version="0~20171227-0.3+deb12u1"
declare -A sums=(
    ["argon2_0~20171227-0.3+deb12u1.dsc"]=64b82cae9e03543f045506391398472f5659a391d626b4ad701c845bd5cfb862
    ["argon2_0~20171227.orig.tar.gz"]=eaea0172c1f4ee4550d1b6c9ce01aab8d1ab66b4207776aa67991eb5872fdcd8
    ["argon2_0~20171227-0.3+deb12u1.debian.tar.xz"]=7283479e5a4f3dd6294b1b74cb69e1324a62022d8e7f4b59a7de1ddbc64ed1e7
)
target=third_party/argon2
stamp=$target/.keyfolio-version

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Debian's source index, for apt-get source: the same archive and suites as
# the machine's own Debian entries.
if ! grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "fetch-argon2: adding Debian's source index (deb-src) for $codename"
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
        "Suites: $codename $codename-updates" "Components: main" \
        "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
        $SUDO tee /etc/apt/sources.list.d/keyfolio-deb-src.sources >/dev/null
    $SUDO apt-get update -q
fi

work=$(mktemp -d)
chmod 755 "$work" # apt's own user downloads into it
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only -q "argon2=$version") ||
    { echo "fetch-argon2: Debian's archive has no argon2 $version" >&2; exit 1; }
for file in "${!sums[@]}"; do
    echo "${sums[$file]}  $work/$file" | sha256sum -c --quiet - ||
        { echo "fetch-argon2: $file does not match its pinned SHA-256" >&2; exit 1; }
done
(cd "$work" && dpkg-source -q --no-check -x "argon2_$version.dsc" src)
rm -rf "$target"
mkdir -p third_party
mv "$work/src" "$target"
echo "$version" >"$stamp"
echo "fetch-argon2: argon2 $version in $target"

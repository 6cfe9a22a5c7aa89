#!/bin/sh
# Installs the packages into a throwaway minimal Debian 12 root and runs their autopkgtest there
# (autopkgtest's null runner inside the root, which is the testbed: nothing is installed on this
# machine), then plays tvkwin from a read-only folder and from the home folder, whose log.txt must
# reach the state home each time.
# First, in the fresh root, what `make deb` and the other targets would install.
#   check-deb.sh DEB_FOLDER
# The root made by debootstrap is kept as a tarball, and apt's downloads beside it, in
# ~/.cache/tvkwin/ (TVK_DEB_CACHE), so that later runs need no debootstrap. Needs root.
set -eu
folder=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
cache=${TVK_DEB_CACHE:-$HOME/.cache/tvkwin}/bookworm-minbase
mirror=${TVK_DEB_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "check-deb: needs root (debootstrap, chroot)" >&2; exit 77; }
. "$top/tests/support/skip.sh"
command -v debootstrap >/dev/null || skip "check-deb: debootstrap is not installed"
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
debs="$folder/tvkwin_${version}_$(dpkg --print-architecture).deb $folder/tvkwin-data_${version}_all.deb"
for deb in $debs; do
    [ -f "$deb" ] || skip "check-deb: no $deb (make deb)"
done
mkdir -p "$cache/archives"
start=$(date +%s)
if [ ! -f "$cache/root.tar" ]; then
    echo "check-deb: debootstrap --variant=minbase bookworm (once)"
    fresh=$(mktemp -d)
    debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -20 "$cache/debootstrap.log" >&2; rm -rf --one-file-system "$fresh"; exit 1; }
    rm -rf "$fresh/var/cache/apt/archives"/*.deb
    tar -C "$fresh" -cf "$cache/root.tar.part" . && mv "$cache/root.tar.part" "$cache/root.tar"
    rm -rf --one-file-system "$fresh"
fi
root=$(mktemp -d)
mounts=""
# The mounts come off first, newest first; a root that still has one is left in place rather
# than deleted through it.
cleanup() {
    for m in $mounts; do
        umount "$root/$m" 2>/dev/null || umount -l "$root/$m" || true
        if mountpoint -q "$root/$m"; then
            echo "check-deb: $root/$m is still mounted; $root is left in place" >&2
            return
        fi
    done
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
tar -C "$root" -xf "$cache/root.tar"
mount -t proc proc "$root/proc"
mounts="proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mounts="var/cache/apt/archives $mounts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir "$root/tmp/debs" "$root/tmp/src" "$root/tmp/src/tests"
cp $debs "$root/tmp/debs/"
# The autopkgtest reads debian/ and the recorded frame hashes of the source tree.
cp -r "$top/debian" "$root/tmp/src/"
cp -r "$top/tests/show" "$top/tests/plugin" "$root/tmp/src/tests/"
mkdir "$root/tmp/src/scripts"
cp "$top/scripts/install-deps.sh" "$root/tmp/src/scripts/"
chroot "$root" apt-get update -q >"$root/apt.log" 2>&1 || { tail -30 "$root/apt.log" >&2; exit 1; }
# What each target installs on a fresh machine (install-deps.sh --dry-run): what it needs (the
# package named in its row) and none of the other targets' tools: no browser, no Wine, no emulator,
# no other compiler, no foreign architecture. (arm64 adds one by design; apt cannot simulate that.)
for row in deb:debhelper play:libsdl2-dev web:emscripten windows:mingw-w64; do
    target=${row%%:*}
    forbidden='chromium|firefox|wine|qemu|webkit2gtk|emscripten|nodejs|mingw|aarch64'
    case $target in
        web) forbidden='chromium|firefox|wine|qemu|webkit2gtk|mingw|aarch64' ;;
        windows) forbidden='chromium|firefox|wine|qemu|webkit2gtk|emscripten|nodejs|aarch64' ;;
    esac
    chroot "$root" /tmp/src/scripts/install-deps.sh --dry-run "$target" >"$root/deps.txt" 2>&1 ||
        { tail -30 "$root/deps.txt" >&2; exit 1; }
    grep -q "^Inst ${row#*:} " "$root/deps.txt" ||
        { echo "check-deb: make $target would not install ${row#*:}" >&2; exit 1; }
    if grep -E "^Inst [^ ]*($forbidden)|:arm64|\[arm64\]|would add the architecture" "$root/deps.txt" >&2; then
        echo "check-deb: make $target would install the above" >&2
        exit 1
    fi
    echo "check-deb: make $target on a fresh Debian 12 installs $(grep -c '^Inst ' "$root/deps.txt") packages, none of the other targets' tools"
done
chroot "$root" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends autopkgtest' \
    >>"$root/apt.log" 2>&1 || { tail -30 "$root/apt.log" >&2; exit 1; }
echo "check-deb: autopkgtest installed with $(grep -c '^Setting up' "$root/apt.log") packages"
chroot "$root" sh -c 'autopkgtest --output-dir /tmp/autopkgtest /tmp/debs/*.deb /tmp/src -- null' \
    >"$root/autopkgtest.log" 2>&1 || { tail -40 "$root/autopkgtest.log" >&2; echo "check-deb: autopkgtest failed" >&2; exit 1; }
sed -n '/^play-both-shows /p' "$root/tmp/autopkgtest/summary" | sed 's/^/check-deb: autopkgtest /'
cat "$root/tmp/autopkgtest/play-both-shows-stdout" 2>/dev/null | sed 's/^/check-deb: /'
# A user's PATH: Debian gives /usr/games to users, not to root.
chroot "$root" env PATH=/usr/local/bin:/usr/bin:/bin:/usr/games sh -eu -c '
    for folder in /proc /tmp/home; do
        mkdir -p /tmp/home && rm -rf /tmp/home/.local/state
        cd $folder && HOME=/tmp/home tvkwin --headless lag --fps 5 > /dev/null
        [ -s /tmp/home/.local/state/tvkwin/log.txt ] && [ ! -e /tmp/home/log.txt ] ||
            { echo "log.txt did not reach the state home from $folder" >&2; exit 1; }
    done
'
echo "check-deb: passed in $(($(date +%s) - start)) s"

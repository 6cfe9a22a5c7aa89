#!/bin/sh
# Installs the package with apt into a throwaway minimal Debian 12 root and plays both programs
# headless there from an empty folder, then from a read-only one (log.txt must reach the data home).
#   check-deb.sh PACKAGE.deb
# The root made by debootstrap is kept as a tarball, and apt's downloads beside it, in
# ~/.cache/tvkwin/ (TVK_DEB_CACHE), so that later runs need no debootstrap. Needs root.
set -eu
deb=$(realpath "$1")
cache=${TVK_DEB_CACHE:-$HOME/.cache/tvkwin}/bookworm-minbase
mirror=${TVK_DEB_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "check-deb: needs root (debootstrap, chroot)" >&2; exit 77; }
command -v debootstrap >/dev/null || { echo "check-deb: debootstrap is not installed" >&2; exit 77; }
mkdir -p "$cache/archives"
start=$(date +%s)
if [ ! -f "$cache/root.tar" ]; then
    echo "check-deb: debootstrap --variant=minbase bookworm (once)"
    fresh=$(mktemp -d)
    debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -20 "$cache/debootstrap.log" >&2; rm -rf "$fresh"; exit 1; }
    rm -rf "$fresh/var/cache/apt/archives"/*.deb
    tar -C "$fresh" -cf "$cache/root.tar.part" . && mv "$cache/root.tar.part" "$cache/root.tar"
    rm -rf "$fresh"
fi
root=$(mktemp -d)
cleanup() {
    for m in var/cache/apt/archives proc; do umount "$root/$m" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT INT TERM
tar -C "$root" -xf "$cache/root.tar"
mount -t proc proc "$root/proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/tvkwin.deb"
chroot "$root" sh -c 'apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/tvkwin.deb' >"$root/apt.log" 2>&1 ||
    { tail -30 "$root/apt.log" >&2; exit 1; }
echo "check-deb: installed with $(grep -c '^Setting up' "$root/apt.log") packages"
# A user's PATH: Debian gives /usr/games to users, not to root.
chroot "$root" env PATH=/usr/local/bin:/usr/bin:/bin:/usr/games sh -eu -c '
    mkdir /tmp/empty && cd /tmp/empty
    tvkwin --headless --trace > /tmp/trace.txt
    tail -1 /tmp/trace.txt | grep -q "^end frame " || { echo "tvkwin: no end line" >&2; exit 1; }
    tvkwin-pictures --headless > /tmp/pictures.txt
    grep -q "^frames [0-9]*, virtual time" /tmp/pictures.txt || { echo "tvkwin-pictures: no end line" >&2; exit 1; }
    [ -z "$(ls -A /tmp/empty)" ] || { echo "the programs left files in the working folder" >&2; exit 1; }
    cd /proc && HOME=/tmp/home tvkwin --headless lag --fps 5 > /dev/null
    [ -s /tmp/home/.local/share/tvkwin/log.txt ] || { echo "log.txt did not reach the data home" >&2; exit 1; }
'
echo "check-deb: tvkwin $(tail -1 "$root/tmp/trace.txt")"
echo "check-deb: tvkwin-pictures $(cat "$root/tmp/pictures.txt")"
echo "check-deb: passed in $(($(date +%s) - start)) s"

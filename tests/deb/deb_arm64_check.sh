#!/bin/sh
# The arm64 package `make deb-arm64` leaves in build/deb-arm64: lintian with no error or warning,
# programs built for arm64, and both shows played under qemu-aarch64 from the package unpacked
# with the architecture-all data package of `make deb`: every hashed frame is the recorded one.
#   deb_arm64_check.sh SOURCE_DIR
set -eu
. "$(dirname "$0")/../support/skip.sh"
source=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
changes=$source/build/deb-arm64/tvkwin_${version}_arm64.changes
program=$source/build/deb-arm64/tvkwin_${version}_arm64.deb
data=$source/build/deb/tvkwin-data_${version}_all.deb
[ -f "$changes" ] || skip "no $changes: make deb-arm64 first"
[ -f "$data" ] || skip "no $data: make deb first"
for tool in lintian qemu-aarch64; do
    command -v $tool >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done
fail() { echo "FAIL: $*" >&2; exit 1; }
newer=$(find "$source/debian" "$source/package" "$source/player" "$source/part1" "$source/soundlib" \
    "$source/host" "$source/platform" "$source/CMakeLists.txt" -newer "$changes" -type f | head -1)
[ -z "$newer" ] || fail "$changes is older than $newer: make deb-arm64"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
lintian --fail-on error,warning --tag-display-limit 0 "$changes" > "$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian: errors or warnings, or it did not run"; }
cat "$work/lintian.txt"
[ "$(dpkg-deb -f "$program" Architecture)" = arm64 ] || fail "tvkwin is not architecture arm64"
root=$work/root
dpkg-deb -x "$program" "$root"
dpkg-deb -x "$data" "$root"
for elf in "$root"/usr/games/* "$root"/usr/lib/games/tvkwin/*; do
    file -L "$elf" | grep -q 'ELF 64-bit LSB .*ARM aarch64' || fail "$elf is not an arm64 ELF file"
done
# The C library from the cross toolchain's root; the :arm64 packages' libraries from
# /usr/lib/aarch64-linux-gnu, where qemu falls back to the host's own files.
emulator="qemu-aarch64 -L /usr/aarch64-linux-gnu"
mkdir "$work/empty"
cd "$work/empty"
$emulator "$root/usr/games/tvkwin" --frame-hashes 250 > "$work/show.txt" || fail "tvkwin failed under qemu"
diff "$source/tests/show/frame_hashes.txt" "$work/show.txt" || fail "tvkwin's frames differ from the recorded ones"
$emulator "$root/usr/games/tvkwin-pictures" --fps 30 --frame-hashes 15 > "$work/pictures.txt" ||
    fail "tvkwin-pictures failed under qemu"
diff "$source/tests/plugin/frame_hashes.txt" "$work/pictures.txt" ||
    fail "tvkwin-pictures' frames differ from the recorded ones"
[ -z "$(ls -A)" ] || fail "the programs wrote into the working folder: $(ls -A)"
echo "$(basename "$program"): lintian clean, $(wc -l < "$work/show.txt") + $(wc -l < "$work/pictures.txt") frame hashes as recorded under qemu"

#!/bin/sh
# The packages `make deb` leaves in DEB_FOLDER: lintian with no error or warning (nor a crash) on
# them and on the source package, their fields and computed dependencies, the debug symbols
# package, hardening-check on every installed ELF file, the menu entry, the AppStream metainfo,
# the icons, the manual pages, and both programs played from the unpacked tree in an empty
# folder, which they must leave empty.
#   deb_check.sh DEB_FOLDER SOURCE_DIR
set -eu
. "$(dirname "$0")/../support/skip.sh"
folder=$(cd "$1" 2>/dev/null && pwd) || skip "no $1: make deb first"
source=$(cd "$2" && pwd)
arch=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
changes=$folder/tvkwin_${version}_$arch.changes
dsc=$folder/tvkwin_$version.dsc
[ -f "$changes" ] && [ -f "$dsc" ] || skip "no $changes or $dsc: make deb first"
for tool in lintian hardening-check appstreamcli desktop-file-validate man; do
    command -v $tool >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done
fail() { echo "FAIL: $*" >&2; exit 1; }
# A package older than what it is built from checks nothing that is here now.
newer=$(find "$source/debian" "$source/package" "$source/player" "$source/part1" "$source/soundlib" \
    "$source/host" "$source/platform" "$source/content" "$source/CMakeLists.txt" -newer "$changes" -type f | head -1)
[ -z "$newer" ] || fail "$changes is older than $newer: make deb"
deb_of() { echo "$folder/${1}_${version}_$2.deb"; }
program=$(deb_of tvkwin "$arch")
data=$(deb_of tvkwin-data all)
for deb in "$program" "$data" "$(deb_of tvkwin-dbgsym "$arch")"; do
    [ -f "$deb" ] || fail "$(basename "$deb") was not built"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# Any tag of error or warning severity fails, and so does lintian failing to run.
lintian --fail-on error,warning --tag-display-limit 0 "$dsc" "$changes" > "$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian: errors or warnings, or it did not run"; }
cat "$work/lintian.txt"

field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$data" Architecture)" = all ] || fail "tvkwin-data is not architecture all"
depends=$(field "$program" Depends)
for library in "tvkwin-data (= $version)" libsdl2 libopenmpt libjpeg62-turbo libvorbisfile3 libc6; do
    echo "$depends" | grep -qF "$library" || fail "tvkwin's Depends lacks $library: $depends"
done
[ "$(field "$program" Recommends)" = xdg-utils ] || fail "tvkwin does not recommend xdg-utils"
[ "$(field "$program" Suggests)" = ffmpeg ] || fail "tvkwin does not suggest ffmpeg"

root=$work/root
dpkg-deb -x "$program" "$root"
dpkg-deb -x "$data" "$root"
for package in tvkwin tvkwin-data; do
    grep -q '^License: Expat' "$root/usr/share/doc/$package/copyright" || fail "$package's copyright is not Expat"
done
for program in tvkwin tvkwin-pictures; do
    [ -x "$root/usr/games/$program" ] || fail "/usr/games/$program is missing or not executable"
done
for name in part1.dat part3.dat; do
    link=$root/usr/share/games/tvkwin/$name
    [ -L "$link" ] && [ -f "$link" ] || fail "/usr/share/games/tvkwin/$name does not lead to the library"
done
# Control flow protection is left out of the check: Debian 12's C library start files (Scrt1.o,
# crti.o) carry no IBT/SHSTK property, so the linker marks no program of this system as protected,
# however its own code was compiled (debian/rules compiles it with -fcf-protection).
for elf in "$root"/usr/games/* "$root"/usr/lib/games/tvkwin/*; do
    hardening-check --nocfprotection "$elf" || fail "hardening-check: $elf"
done

desktop=$root/usr/share/applications/tvkwin.desktop
desktop-file-validate "$desktop" || fail "tvkwin.desktop does not validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo does not validate"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The signature, then IHDR's width and height.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [ "$header" = "$expected" ] || fail "the ${size}x${size} icon is not a PNG of that size"
done

for page in tvkwin tvkwin-pictures; do
    [ -f "$root/usr/share/man/man6/$page.6.gz" ] || fail "no manual page for $page"
done
text=$(gzip -dc "$root/usr/share/man/man6/tvkwin.6.gz" | MANWIDTH=200 man -l - 2>/dev/null | col -b)
for word in tvkwin-pictures windowed --headless --capture --fps --frame-hashes --trace --square-pixels \
    --loose-files TVKWIN_LOOSE_FILES Escape F1 F2 log.txt XDG_STATE_HOME .local/state/tvkwin XDG_PICTURES_DIR \
    /usr/share/games/tvkwin; do
    echo "$text" | grep -qF -- "$word" || fail "the manual page does not mention $word"
done

mkdir "$work/empty"
cd "$work/empty"
"$root/usr/games/tvkwin" --headless --trace --fps 5 > "$work/trace.txt" || fail "tvkwin --headless failed"
tail -1 "$work/trace.txt" | grep -q '^end frame ' || fail "tvkwin did not reach the end"
"$root/usr/games/tvkwin-pictures" --headless > "$work/pictures.txt" || fail "tvkwin-pictures --headless failed"
grep -q '^frames [0-9]*, virtual time' "$work/pictures.txt" || fail "tvkwin-pictures did not reach the end"
[ -z "$(ls -A "$work/empty")" ] || fail "the programs wrote into the working folder: $(ls -A "$work/empty")"
echo "packages of $(basename "$changes"): lintian, fields, hardening, contents and both programs pass"

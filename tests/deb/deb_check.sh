#!/bin/sh
# The package's contents: both programs, the data (the same part2.dat as the run folder's), the
# libraries behind the data folder's links, the menu entry (desktop-file-validate), the icons at
# their sizes, the manual page; lintian with no error; and both programs played from the unpacked
# tree in an empty folder, which they must leave empty.
#   deb_check.sh DEB_FOLDER RUN_FOLDER
set -eu
deb=$(ls -t "$1"/tvkwin_*.deb 2>/dev/null | head -1 || true)
[ -n "$deb" ] || { echo "no package in $1: make deb first"; exit 77; }
run=$2
for tool in desktop-file-validate lintian; do
    command -v $tool >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
root=$work/root
dpkg-deb -x "$deb" "$root"

[ "$(dpkg-deb -f "$deb" Package)" = tvkwin ] || fail "the package is not named tvkwin"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libopenmpt libjpeg62-turbo libvorbisfile3 libc6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

for program in tvkwin tvkwin-pictures; do
    [ -x "$root/usr/games/$program" ] || fail "/usr/games/$program is missing or not executable"
done
cmp "$root/usr/share/games/tvkwin/part2.dat" "$run/part2.dat" || fail "part2.dat differs from the run folder's"
for name in part1.dat part3.dat; do
    link=$root/usr/share/games/tvkwin/$name
    [ -L "$link" ] && [ -f "$link" ] || fail "/usr/share/games/tvkwin/$name does not lead to the library"
    head -c 4 "$link" | grep -q ELF || fail "$name is no ELF library"
done

desktop=$root/usr/share/applications/tvkwin.desktop
desktop-file-validate "$desktop" || fail "tvkwin.desktop does not validate"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The signature, then IHDR's width and height.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [ "$header" = "$expected" ] || fail "the ${size}x${size} icon is not a PNG of that size"
done

page=$root/usr/share/man/man6/tvkwin.6.gz
[ -f "$page" ] || fail "no manual page"
[ -L "$root/usr/share/man/man6/tvkwin-pictures.6.gz" ] || fail "no manual page for tvkwin-pictures"
text=$(gzip -dc "$page" | MANWIDTH=200 man -l - 2>/dev/null | col -b)
for word in windowed --headless --capture --fps --trace --square-pixels Escape F1 F2 log.txt XDG_DATA_HOME \
    .local/share/tvkwin /usr/share/games/tvkwin; do
    echo "$text" | grep -qF -- "$word" || fail "the manual page does not mention $word"
done

lintian --no-tag-display-limit "$deb" > "$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"

mkdir "$work/empty"
cd "$work/empty"
"$root/usr/games/tvkwin" --headless --trace > "$work/trace.txt" || fail "tvkwin --headless failed"
tail -1 "$work/trace.txt" | grep -q '^end frame ' || fail "tvkwin did not reach the end"
"$root/usr/games/tvkwin-pictures" --headless > "$work/pictures.txt" || fail "tvkwin-pictures --headless failed"
grep -q '^frames [0-9]*, virtual time' "$work/pictures.txt" || fail "tvkwin-pictures did not reach the end"
[ -z "$(ls -A "$work/empty")" ] || fail "the programs wrote into the working folder: $(ls -A "$work/empty")"
echo "package $(basename "$deb"): contents, lintian and both programs pass"

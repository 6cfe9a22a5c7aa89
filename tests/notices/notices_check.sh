#!/bin/sh
# Every library an artefact links is listed for it in package/notices/libraries.txt, as the artefact
# itself shows it: the sonames the packaged ELF files need (deb); the DLLs the Windows folder's
# programs and libraries import, and the archives their link maps took members from (windows); the
# archives the page's link maps took members from (web). And debian/copyright is the one the table
# makes. Exits 77 when the artefact was not built.
#   notices_check.sh deb|windows|web|copyright SOURCE_DIR
set -eu
artefact=$1
source=$2
notices=$source/package/notices/notices.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/skip.sh"
# The archives a GNU or wasm-ld link map shows members of; an import library by its DLLs. An
# archive named relative to the build folder is one the build made of the show's own code.
map_archives() {
    grep -ho '[^ ]*\.a(' "$@" | sed 's/($//' | sort -u | while read -r archive; do
        case $archive in /*) ;; *) continue ;; esac
        if [ "$artefact" = windows ] && dlls=$(x86_64-w64-mingw32-dlltool --identify "$archive" 2>/dev/null); then
            echo "$dlls"
        else
            basename "$archive"
        fi
    done
}
case $artefact in
copyright)
    "$notices" copyright | diff "$source/debian/copyright" - ||
        fail "debian/copyright is not the table's: package/notices/notices.sh copyright > debian/copyright"
    echo "debian/copyright is the table's"
    exit 0
    ;;
deb)
    version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
    deb=$source/build/deb/tvkwin_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || skip "no $deb (make deb)"
    dpkg-deb -x "$deb" "$work/root"
    find "$work/root" -type f | while read -r file; do
        head -c 4 "$file" | grep -q ELF && objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'
    done | sort -u > "$work/names"
    ;;
windows)
    run=$source/build/windows/run
    [ -f "$run/player.exe" ] || skip "no Windows build (make windows)"
    ls "$source"/build/windows/maps/*.map >/dev/null 2>&1 || fail "the Windows build has no link maps: make windows"
    for file in "$run"/*.exe "$run"/*.dll "$run"/*.dat; do
        case $(head -c 2 "$file") in MZ) x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' ;; esac
    done > "$work/names"
    map_archives "$source"/build/windows/maps/*.map >> "$work/names"
    grep -q '^====' "$run/LICENSES.txt" || fail "the run folder has no LICENSES.txt"
    ;;
web)
    ls "$source"/build/web/player.*.wasm >/dev/null 2>&1 || skip "no page built (make web)"
    ls "$source"/build/web-cmake/maps/*.map >/dev/null 2>&1 || fail "the page's build has no link maps: make web"
    map_archives "$source"/build/web-cmake/maps/*.map > "$work/names"
    grep -q '^====' "$source/build/web/credits.txt" || fail "the page has no credits.txt"
    ;;
*)
    echo "unknown artefact $artefact" >&2
    exit 2
    ;;
esac
[ -s "$work/names" ] || fail "no linked library found in the $artefact build"
sort -u "$work/names" > "$work/sorted"
unlisted=$("$notices" unlisted "$artefact" < "$work/sorted") ||
    fail "the $artefact build links what package/notices/libraries.txt does not list for it: $unlisted"
echo "$artefact: all $(wc -l < "$work/sorted") linked libraries listed: $(tr '\n' ' ' < "$work/sorted")"

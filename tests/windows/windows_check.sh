#!/bin/sh
# Checks of the Windows build under Wine:
#   windows_check.sh CHECK WINDOWS_BUILD SOURCE_DIR [NATIVE_RUN [VERSION]]
# Exits 77 (skipped) when the Windows build was not made. The Wine prefixes live inside that build.
set -u
check=$1
build=$2
source=$3
native=${4:-}
version=${5:-}
run=$build/run
. "$(dirname "$0")/../support/skip.sh"
. "$(dirname "$0")/../support/file_wait.sh"
[ -f "$run/player.exe" ] || skip "no Windows build in $build (make windows)"
build=$(cd "$build" && pwd)
run=$build/run
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
# Debian's wine64 package alone has no wrapper in PATH.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ "$check" = size ] || [ -x "$wine" ] || skip "Wine is not installed: no wine64, wine or $wine"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Exported names of a PE file, sorted.
pe_exports() {
    x86_64-w64-mingw32-objdump -p "$1" |
        sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' | sort
}

# Unpacks the zip, tvkwin-VERSION-windows-x64.zip, into an empty folder: $folder is its one folder.
zip_unpack() {
    zip="$build/tvkwin-$version-windows-x64.zip"
    [ -f "$zip" ] || { echo "no $zip"; exit 1; }
    mkdir "$work/unzipped"
    (cd "$work/unzipped" && cmake -E tar xf "$zip") || exit 1
    folder="$work/unzipped/tvkwin-$version"
}

# The DLLs a PE file imports, one a line.
pe_imports() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# Builds a library that, loaded anywhere, writes "planted-ran" into the working folder: the loader
# ran it. Its name is the one given.
planted_build() {
    cat >"$work/planted.c" <<'CODE'
#include <windows.h>
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance, (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        HANDLE file = CreateFileA("planted-ran", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    return TRUE;
}
__declspec(dllexport) void lag(void) {}
CODE
    x86_64-w64-mingw32-gcc -shared -o "$1" "$work/planted.c" || exit 1
}

# Builds box-text.exe CAPTION, which waits up to 60 s for a window captioned CAPTION on its Wine
# desktop and prints, in UTF-8, the text of its message: the control a message box shows it in
# (0xFFFF). What the box says, not what the program wrote beside it.
box_text_build() {
    cat >"$work/box_text.c" <<'CODE'
#include <windows.h>
#include <stdio.h>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HWND box = NULL;
    wchar_t text[2048] = L"";
    for (int i = 0; i < 600 && !text[0]; i++) {
        if (!box) box = FindWindowA(NULL, argv[1]);
        if (box) GetDlgItemTextW(box, 0xFFFF, text, 2048);
        if (!text[0]) Sleep(100);
    }
    if (!text[0]) return 1;
    char bytes[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    if (n <= 0) return 1;
    fwrite(bytes, 1, (size_t)n - 1, stdout);
    return 0;
}
CODE
    x86_64-w64-mingw32-gcc -o "$1" "$work/box_text.c" || exit 1
}

# Makes the Wine prefix when it is missing.
prefix_make() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    "$wine" wineboot -i >/dev/null 2>&1
    "$wineserver" -w
    [ -f "$WINEPREFIX/system.reg" ]
}

# The prefix of the checks with a window: Wine's desktop belongs to the display of the prefix's
# first program, so these checks run one at a time, each with a Wine server of its own.
display_prefix() {
    export WINEPREFIX="$build/wineprefix-display"
    prefix_make || exit 1
    "$wineserver" -k 2>/dev/null
    "$wineserver" -w
}

case $check in
prefix)
    # Made once, before the other checks run Wine at the same time.
    prefix_make
    ;;
readme)
    # README.txt has Windows line ends, describes every file of the zip's folder (tools\pak.exe by
    # that name) and names every option the programs' own help gives.
    zip_unpack
    readme=$folder/README.txt
    [ -f "$readme" ] || { echo "no README.txt in the zip"; exit 1; }
    [ "$(grep -c "$(printf '\r')\$" "$readme")" -eq "$(wc -l <"$readme")" ] ||
        { echo "README.txt has lines without CR LF"; exit 1; }
    for file in $(cd "$folder" && find . -type f | sed 's|^\./||; s|/|\\|g'); do
        grep -qF "  $file " "$readme" || { echo "README.txt does not describe $file"; exit 1; }
    done
    for program in player part1-host; do
        for option in $("$native/$program" --help | grep -o -- '--[a-z-]*' | sort -u); do
            grep -qF -- "$option" "$readme" || { echo "README.txt lacks $program's $option"; exit 1; }
        done
    done
    echo "README.txt describes every file of the zip and every option"
    ;;
zip_files)
    # One folder tvkwin-VERSION holding what a viewer needs (LICENSES.txt when the run folder has
    # it), pak.exe in tools/ only, every file as built.
    zip_unpack
    [ "$(ls -A "$work/unzipped")" = "tvkwin-$version" ] ||
        { echo "the zip holds, at its top:"; ls -A "$work/unzipped"; exit 1; }
    expected="README.txt SDL2.dll part1-host.exe part1.dat part2.dat part3.dat player.exe tools/pak.exe"
    [ -f "$run/LICENSES.txt" ] && expected="LICENSES.txt $expected"
    found=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
    [ "$found" = "$expected " ] || { echo "the folder holds $found"; echo "instead of $expected"; exit 1; }
    for file in $expected; do
        cmp "$folder/$file" "$run/$(basename "$file")" || exit 1
    done
    echo "tvkwin-$version: $expected"
    ;;
zip_play)
    # Played from the unpacked folder alone: the show's frame hashes, the whole picture show in
    # virtual time as the native host plays it, and the tool in tools/ reading part2.dat. The
    # folder's programs are run/'s byte for byte (zip_files): these are the build's only runs of
    # both whole shows under Wine.
    zip_unpack
    cd "$folder"
    "$wine" player.exe --frame-hashes 250 >"$work/out" || exit 1
    tr -d '\r' <"$work/out" | diff - "$source/tests/show/frame_hashes.txt" || exit 1
    "$native/part1-host" --headless >"$work/native.txt" || exit 1
    "$wine" part1-host.exe --headless >"$work/out" || exit 1
    tr -d '\r' <"$work/out" | diff "$work/native.txt" - || exit 1
    "$native/pak" list "$native/part2.dat" >"$work/native.txt" || exit 1
    "$wine" tools/pak.exe list part2.dat >"$work/out" || exit 1
    tr -d '\r' <"$work/out" | diff "$work/native.txt" - || exit 1
    echo "the unpacked folder plays: frame hashes, the picture show and pak as natively"
    ;;
names)
    # Copied under other names, the programs answer to them without ".exe", whatever its letter
    # case: the help's usage line and an error name the copy, and --version prints the title.
    cd "$work"
    cp "$run/player.exe" tvkwin.exe
    cp "$run/part1-host.exe" tvkwin-pictures.EXE
    cp "$run/SDL2.dll" .
    for file in tvkwin.exe tvkwin-pictures.EXE; do
        name=${file%.*}
        "$wine" "$file" --version >"$work/out" || { echo "$file --version failed"; exit 1; }
        [ "$(tr -d '\r' <"$work/out")" = "tvk/win v1.0 (alpha)" ] || { echo "$file --version:"; cat "$work/out"; exit 1; }
        "$wine" "$file" --help >"$work/out" || { echo "$file --help failed"; exit 1; }
        head -n 1 "$work/out" | grep -q "^usage: $name \[" || { echo "$file --help:"; head -n 1 "$work/out"; exit 1; }
        "$wine" "$file" --fps 0 2>"$work/out" && { echo "$file took --fps 0"; exit 1; }
        grep -q "^$name: --fps " "$work/out" || { echo "$file's error:"; cat "$work/out"; exit 1; }
        echo "$file: $(head -n 1 "$work/out" | tr -d '\r')"
    done
    ;;
zip_programs)
    # The programs a viewer starts are GUI programs (no console window on a double-click) with the
    # show's icon at every size of the built icon file and a version resource; pak.exe stays a
    # console program.
    zip_unpack
    subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*//p'; }
    icotool -l "$build/content/icon/tvkwin.ico" >"$work/built.txt" || exit 1
    [ "$(wc -l <"$work/built.txt")" -ge 5 ] || { echo "the built icon holds:"; cat "$work/built.txt"; exit 1; }
    for program in player part1-host; do
        [ "$(subsystem "$folder/$program.exe")" = "(Windows GUI)" ] ||
            { echo "$program.exe's subsystem: $(subsystem "$folder/$program.exe")"; exit 1; }
        wrestool -x --type=14 -o "$work/$program.ico" "$folder/$program.exe" || exit 1
        icotool -l "$work/$program.ico" | sed 's/^--icon --index=[0-9]* //' >"$work/$program.txt"
        sed 's/^--icon --index=[0-9]* //' "$work/built.txt" | diff - "$work/$program.txt" ||
            { echo "$program.exe's icon differs from the built one"; exit 1; }
        wrestool -x --raw --type=16 "$folder/$program.exe" | tr -d '\000' >"$work/version"
        grep -q "ProductVersion$version" "$work/version" && grep -q "OriginalFilename$program.exe" "$work/version" ||
            { echo "$program.exe has no version resource for $version"; exit 1; }
    done
    [ "$(subsystem "$folder/tools/pak.exe")" = "(Windows CUI)" ] || { echo "pak.exe is not a console program"; exit 1; }
    echo "player.exe and part1-host.exe: GUI programs, the show's icon, version $version"
    cat "$work/built.txt"
    ;;
imports)
    # Every DLL that a program or library of the zip imports is the system's own (Wine's system32
    # has every one it provides) or lies beside its importer: the loader never looks for one in
    # the working folder or on PATH.
    zip_unpack
    system32="$WINEPREFIX/drive_c/windows/system32"
    [ -f "$system32/kernel32.dll" ] || { echo "no system32 in the Wine prefix"; exit 1; }
    status=0
    for file in $(cd "$folder" && find . -type f \( -iname '*.exe' -o -iname '*.dat' -o -iname '*.dll' \) | sed 's|^\./||'); do
        # part2.dat is the archive, no PE file.
        x86_64-w64-mingw32-objdump -p "$folder/$file" >/dev/null 2>&1 || continue
        beside=$(dirname "$folder/$file")
        for dll in $(pe_imports "$folder/$file"); do
            found=$(find "$beside" "$system32" -maxdepth 1 -iname "$dll" | head -n 1)
            case $found in
            "$system32"/*) ;;
            "") echo "$file imports $dll, which is neither beside it nor the system's"; status=1 ;;
            *) echo "$file imports $dll, beside it" ;;
            esac
        done
    done
    exit $status
    ;;
planted_library)
    # A library planted in the working folder as part1.dat or part3.dat never runs: not for the
    # host copied alone, not for a host and plug-in without the sound library, not for a host in a
    # folder whose name the ANSI code page cannot spell. Each ends with status 1 and one line, which
    # names the folder the file was looked for in.
    mkdir "$work/planted" "$work/alone" "$work/silent" "$work/Ωμέγα ショー"
    planted_build "$work/planted/part1.dat"
    cp "$work/planted/part1.dat" "$work/planted/part3.dat"
    cp "$run/part1-host.exe" "$run/SDL2.dll" "$work/alone/"
    cp "$run/part1-host.exe" "$run/SDL2.dll" "$work/Ωμέγα ショー/"
    cp "$run/part1-host.exe" "$run/SDL2.dll" "$run/part1.dat" "$work/silent/"
    cd "$work/planted"
    export TVKWIN_ESCAPE_MS=500
    for row in "alone part1.dat --headless" "Ωμέγα ショー part1.dat --headless" \
        "silent part3.dat --capture capture --fps 10"; do
        folder=${row% part*}
        row=${row#"$folder "}
        file=${row%% *}
        rm -rf planted-ran capture
        "$wine" "$work/$folder/part1-host.exe" ${row#* } >/dev/null 2>"$work/said"
        status=$?
        tr -d '\r' <"$work/said" >"$work/line"
        printf '%s: status %s: %s\n' "$folder" $status "$(cat "$work/line")"
        [ ! -e planted-ran ] || { echo "the planted $file ran"; exit 1; }
        [ $status -eq 1 ] && [ "$(wc -l <"$work/line")" -eq 1 ] || exit 1
        grep -qF "$file" "$work/line" && grep -qF "$folder" "$work/line" || { echo "the line names no $file in $folder"; exit 1; }
    done
    # The whole run folder under that name plays from there, with its own libraries.
    cp "$run/part1.dat" "$run/part3.dat" "$work/Ωμέγα ショー/"
    rm -rf capture
    "$wine" "$work/Ωμέγα ショー/part1-host.exe" --capture capture --fps 10 >/dev/null || exit 1
    [ ! -e planted-ran ] || { echo "a planted library ran beside the whole run folder"; exit 1; }
    [ -s capture/music.wav ] || { echo "the capture has no music.wav"; exit 1; }
    echo "played from 'Ωμέγα ショー' with its own part1.dat and part3.dat"
    ;;
output_folder)
    # Started in a folder that cannot be written (/proc, which not even root writes), the player
    # writes log.txt into the user's documents instead and says so. A copy of the prefix of its own
    # (made in seconds where wineboot takes most of a minute), whose documents are a home folder of
    # the check's own rather than the user's.
    mkdir "$work/home"
    cp -a "$WINEPREFIX" "$work/prefix" || exit 1
    export HOME="$work/home" WINEPREFIX="$work/prefix"
    for documents in "$WINEPREFIX"/drive_c/users/*/Documents; do
        [ -L "$documents" ] && ln -sfn "$HOME" "$documents"
    done
    cd /proc
    "$wine" "$run/player.exe" lag --headless >/dev/null 2>"$work/said" || { cat "$work/said"; exit 1; }
    "$wineserver" -w
    tr -d '\r' <"$work/said" | tee "$work/line"
    grep -q 'cannot be written: screenshots and log.txt go to .*Documents\\tvkwin$' "$work/line" || exit 1
    log=$(find "$work/home" "$work/prefix/drive_c/users" -path '*/tvkwin/log.txt' | head -n 1)
    [ -n "$log" ] && grep -q 'tvk/win' "$log" || { echo "no log.txt in the documents' tvkwin folder"; exit 1; }
    echo "log.txt in ${log#"$work/"}"
    ;;
plugin)
    # The plug-in show captured at 2 frames a second under Wine and natively: the same frames and music.
    mkdir "$work/native" "$work/windows"
    "$native/part1-host" --capture "$work/native" --fps 2 >"$work/native.txt" || exit 1
    (cd "$run" && "$wine" part1-host.exe --capture "$work/windows" --fps 2) >"$work/windows.txt" || exit 1
    tr -d '\r' <"$work/windows.txt" | diff "$work/native.txt" - || exit 1
    cat "$work/native.txt"
    frames=$(ls "$work/native" | grep -c '^frame.*\.tga$')
    [ "$frames" -gt 90 ] || { echo "only $frames frames captured"; exit 1; }
    diff -r "$work/native" "$work/windows"
    ;;
planted_link)
    # A link planted at a capture's next file while the capture runs is refused, naming the file,
    # and its target stays as it was.
    printf 'the viewer\047s own file\n' >"$work/target"
    for row in "part1-host.exe frame00000.tga music.wav" \
        "player.exe frame-000000.png frame-000005.png --capture-every 10"; do
        set -- $row
        rm -rf "$work/out"
        program=$1 first=$2 planted=$3
        shift 3
        (cd "$run" && exec "$wine" "$program" --capture "$work/out" --fps 10 "$@") >"$work/said" 2>&1 &
        pid=$!
        file_wait "$work/out/$first" $pid || { echo "$program wrote no $first"; exit 1; }
        ln -s "$work/target" "$work/out/$planted"
        wait $pid
        status=$?
        tr -d '\r' <"$work/said"
        [ "$(cat "$work/target")" = "the viewer's own file" ] || { echo "$program wrote through the link"; exit 1; }
        [ $status -eq 1 ] || { echo "$program ended with status $status, not 1"; exit 1; }
        grep -qF "$planted" "$work/said" || { echo "$program did not name $planted"; exit 1; }
    done
    ;;
exports)
    sed -n 's/^    CALL(\([A-Za-z0-9_]*\), \([0-9]*\),.*/_\1@\2/p' "$source/soundlib/sound_calls.h" | sort >"$work/names"
    [ "$(wc -l <"$work/names")" -eq 225 ] || { echo "the list of calls holds $(wc -l <"$work/names") names"; exit 1; }
    pe_exports "$run/part3.dat" | diff "$work/names" - || { echo "part3.dat exports differ"; exit 1; }
    [ "$(pe_exports "$run/part1.dat")" = lag ] || { echo "part1.dat exports:"; pe_exports "$run/part1.dat"; exit 1; }
    ;;
size)
    # Statically linked, the plug-in carries its share of the C and C++ runtime beside the platform's
    # capture and options code: 0.15 MB more than natively.
    "$source/tests/plugin/size_check.sh" "$run/part1.dat" 1600000
    ;;
manifest)
    # Each program holds one manifest, resource 1 of type 24 (the one Windows reads at start), that
    # makes it DPI-aware on each monitor.
    for program in player part1-host pak; do
        wrestool -l --type=24 "$run/$program.exe" >"$work/entries"
        [ "$(sed -n 's/^--type=24 --name=\([0-9]*\) .*/\1/p' "$work/entries")" = 1 ] ||
            { echo "$program.exe holds no manifest resource 1:"; cat "$work/entries"; exit 1; }
        strings "$run/$program.exe" | grep -q '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' ||
            { echo "$program.exe's manifest is not per-monitor DPI-aware"; exit 1; }
    done
    echo "player.exe, part1-host.exe and pak.exe are per-monitor DPI-aware"
    ;;
binding)
    # Beside part3.dat, as the plug-in's host is.
    cp "$build/tests/windows/bind-check.exe" "$run/part3.dat" "$run/SDL2.dll" "$work/"
    "$wine" "$work/bind-check.exe" >"$work/out" || { cat "$work/out"; exit 1; }
    tr -d '\r' <"$work/out"
    ;;
pak)
    # A second create over the same archive replaces it, as on Linux.
    cd "$work"
    printf one >first.bin
    printf two >second.bin
    "$wine" "$run/pak.exe" create show.dat first.bin || exit 1
    "$wine" "$run/pak.exe" create show.dat second.bin || exit 1
    [ "$("$wine" "$run/pak.exe" extract show.dat second.bin -)" = two ] || { echo "show.dat was not replaced"; exit 1; }
    [ ! -e show.dat.tmp ] && echo "show.dat replaced"
    ;;
window)
    # Under its own X server: the window's title, the same size as the native player's window,
    # Alt+Enter to the full screen and back, then Escape ends the show with status 0.
    display_prefix
    geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p'; }
    title='^tvk/win v1\.0 \(alpha\)$'
    (cd "$native" && exec ./player windowed) >/dev/null 2>&1 &
    show=$!
    id=$(timeout 60 xdotool search --sync --name "$title" | head -n 1)
    # The native window's size once two looks 0.2 s apart agree, 10 s at most.
    expected="" looked=""
    for i in $(seq 1 50); do
        looked=$expected
        expected=$(geometry "$id")
        [ -n "$expected" ] && [ "$expected" = "$looked" ] && break
        sleep 0.2
    done
    kill -KILL $show
    wait $show 2>/dev/null
    [ -n "$expected" ] || { echo "the native player's window has no size"; exit 1; }
    cd "$run"
    "$wine" player.exe windowed >"$work/out" 2>&1 &
    show=$!
    id=$(timeout 60 xdotool search --sync --name "$title" | head -n 1)
    [ -n "$id" ] || { echo "no window titled 'tvk/win v1.0 (alpha)'"; cat "$work/out"; exit 1; }
    # Wine sizes its window after mapping it: the native size within 20 s.
    for i in $(seq 1 100); do
        size=$(geometry "$id")
        [ "$size" = "$expected" ] && break
        sleep 0.2
    done
    echo "window $size, natively $expected"
    [ "$size" = "$expected" ] || { kill $show; exit 1; }
    # Alt+Enter takes the whole screen and gives the window back, as F2 does (the show may open a
    # new window for either).
    screen=$(xdotool getdisplaygeometry | tr ' ' x)
    for wanted in "$screen" "$expected"; do
        xdotool windowfocus --sync "$id" key alt+Return
        found=""
        for i in $(seq 1 50); do
            for window in $(xdotool search --name "$title"); do
                [ "$(geometry "$window")" = "$wanted" ] && found=$window
            done
            [ -n "$found" ] && break
            sleep 0.2
        done
        [ -n "$found" ] || { echo "after Alt+Enter: no window of $wanted"; kill $show; exit 1; }
        echo "after Alt+Enter: a window of $wanted"
        id=$found
    done
    # The show lasts two minutes: ending well before that is Escape's doing.
    pressed=$(date +%s)
    xdotool windowfocus --sync "$id" key Escape
    wait $show
    status=$?
    after=$(($(date +%s) - pressed))
    echo "player.exe ended with status $status $after s after Escape"
    [ $status -eq 0 ] && [ $after -lt 60 ]
    ;;
plugin_window)
    # The plug-in show in its window on SDL2 under its own X server, left by an Escape after one
    # second of virtual time: the same frames and time as the native host's.
    display_prefix
    export TVKWIN_FPS=60 TVKWIN_ESCAPE_MS=1000
    "$native/part1-host" >"$work/native.txt" || exit 1
    (cd "$run" && "$wine" part1-host.exe) >"$work/out" || exit 1
    tr -d '\r' <"$work/out" | diff "$work/native.txt" - && cat "$work/native.txt"
    ;;
error_box)
    # Without part2.dat beside it the player ends in a message box captioned "error" that says
    # what the native player writes, as does its standard error; Return on the box closes it and
    # the status is 1.
    display_prefix
    mkdir "$work/native" "$work/windows"
    # A copy of the native player, alone in its folder, finds no part2.dat beside itself either.
    cp "$native/player" "$work/native/"
    (cd "$work/native" && ./player --headless) 2>"$work/native.txt" && exit 1
    box_text_build "$work/box-text.exe"
    cp "$run/player.exe" "$run/SDL2.dll" "$work/windows/"
    cd "$work/windows"
    "$wine" player.exe windowed 2>"$work/windows.txt" &
    show=$!
    "$wine" "$work/box-text.exe" error >"$work/box.txt" || { echo "no message box captioned 'error'"; kill $show; exit 1; }
    id=$(timeout 60 xdotool search --sync --name '^error$' | head -n 1)
    [ -n "$id" ] || { echo "the box captioned 'error' is no window of the display"; kill $show; exit 1; }
    # Return until the player is gone, 30 s at most: a key pressed before the box takes the focus
    # is lost.
    for i in $(seq 1 60); do
        xdotool windowfocus --sync "$id" key Return 2>/dev/null
        sleep 0.5
        kill -0 $show 2>/dev/null || break
    done
    kill -0 $show 2>/dev/null && { echo "Return does not close the box"; kill $show; exit 1; }
    wait $show
    status=$?
    echo "player.exe ended with status $status; its box says:"
    tr -d '\r' <"$work/box.txt" | tee "$work/box_lines.txt"
    diff "$work/native.txt" "$work/box_lines.txt" || { echo "the box says otherwise than the native player"; exit 1; }
    tr -d '\r' <"$work/windows.txt" | diff "$work/native.txt" - || { echo "its standard error says otherwise"; exit 1; }
    [ $status -eq 1 ]
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

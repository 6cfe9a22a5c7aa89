#!/bin/sh
# Checks of the arm64 build under qemu-aarch64: arm64_check.sh CHECK ARM64_BUILD SOURCE_DIR
# [NATIVE_BUILD [MEMBERS]], MEMBERS the show's archive members in order, comma-separated. Exits 77
# (skipped) when the arm64 build was not made.
set -u
check=$1
build=$2
source=$3
native=${4:-}
members=${5:-}
run=$build/run
. "$(dirname "$0")/../support/skip.sh"
[ -f "$run/player" ] || skip "no arm64 build in $build (make arm64)"
command -v qemu-aarch64 >/dev/null || skip "qemu-aarch64 is not installed"
build=$(cd "$build" && pwd)
run=$build/run
# The C library from the cross toolchain's root; the :arm64 packages' libraries are found in
# /usr/lib/aarch64-linux-gnu, where qemu falls back to the host's own files.
emulator="qemu-aarch64 -L /usr/aarch64-linux-gnu"
sums=$source/tests/content/checksums.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $check in
frame_hashes)
    (cd "$run" && $emulator ./player --frame-hashes 250) >"$work/out" || exit 1
    diff "$work/out" "$source/tests/show/frame_hashes.txt" &&
        echo "$(wc -l <"$work/out") frame hashes as stored"
    ;;
headless)
    # The whole plug-in show in virtual time: the same frames and time as the native host's.
    "$native/run/part1-host" --headless >"$work/native.txt" || exit 1
    (cd "$run" && $emulator ./part1-host --headless) >"$work/out" || exit 1
    diff "$work/native.txt" "$work/out" && cat "$work/native.txt"
    ;;
plugin)
    # The plug-in show captured at 2 frames a second here and natively: the same frames and music.
    mkdir "$work/native" "$work/arm64"
    "$native/run/part1-host" --capture "$work/native" --fps 2 >"$work/native.txt" || exit 1
    (cd "$run" && $emulator ./part1-host --capture "$work/arm64" --fps 2) >"$work/arm64.txt" || exit 1
    diff "$work/native.txt" "$work/arm64.txt" || exit 1
    frames=$(ls "$work/native" | grep -c '^frame.*\.tga$')
    [ "$frames" -gt 90 ] || { echo "only $frames frames captured"; exit 1; }
    # The frames are the same bytes; the music, decoded by a Vorbis decoder whose float code rounds a
    # few samples otherwise here, within one step of each sample.
    diff -r -x music.wav "$work/native" "$work/arm64" || exit 1
    "$WAVE_CLOSE" "$work/native/music.wav" "$work/arm64/music.wav" 1 &&
        echo "$frames frames as natively, the music within one step"
    ;;
exports)
    "$source/tests/plugin/exports_check.sh" "$run/part1.dat" "$run/part3.dat" &&
        echo "part1.dat and part3.dat export what they should"
    ;;
binding)
    # The plug-in's binding of part3.dat's 225 names, as the cross build's bind-check makes it,
    # beside part3.dat: libraries load from the program's own folder alone.
    cp "$build/tests/windows/bind-check" "$run/part3.dat" "$work/"
    (cd "$work" && $emulator ./bind-check)
    ;;
pak)
    # The arm64 pak packs the native art into the native archive's bytes and reads every member back.
    files=""
    for name in $(echo "$members" | tr ',' ' '); do
        files="$files $native/content/show/art/$name"
    done
    [ -n "$files" ] || { echo "no archive members given"; exit 1; }
    $emulator "$run/pak" create "$work/part2.dat" $files >/dev/null || exit 1
    cmp "$work/part2.dat" "$native/run/part2.dat" || exit 1
    "$source/tests/content/content_checksums.sh" archive "$sums" "$work/part2.dat" $emulator "$run/pak"
    ;;
carried)
    # The plug-in's pictures and music drawn and composed here, against the native ones' checksums;
    # all but the encoded music, whose encoder's float code gives other bytes here (the arm64
    # part1.dat carries the native build's data, and the music's original, music.wav, is checked).
    CARRIED_SKIP=music.ogg "$source/tests/content/content_checksums.sh" carried "$sums" \
        $emulator "$build/content/plugin/plugin_content"
    ;;
generated_compose)
    "$source/tests/content/content_checksums.sh" generated "$sums" \
        $emulator "$build/content/music/tovala_compose" @DIR@/tovala.s3m
    ;;
generated_*)
    "$source/tests/content/content_checksums.sh" generated "$sums" \
        $emulator "$build/content/show/show_${check#generated_}" @DIR@
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

#!/bin/bash
# signal_check.sh [--alone] TITLE SIGNALS STATUS PROGRAM [ARGS...], on a display (run_under_xvfb.sh):
# starts the program in its own folder, waits for its window (found by TITLE), sends SIGNALS ("INT",
# or "INT TERM" for a second signal right after the first, while the show is still ending: no
# pause, which a loaded machine could stretch past the end) and requires the program to end within
# 3 seconds with STATUS and its window gone. --alone runs a copy of the program alone in an empty
# folder, so that it finds no data, and waits for TITLE in what it prints instead (its error box
# is up a moment after).
set -u
# Job control: a job started with & keeps SIGINT as it was, as from an interactive shell (a
# script's jobs would otherwise start with SIGINT ignored).
set -m
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
alone=false
[ "$1" = --alone ] && { alone=true; shift; }
title=$1 signals=$2 expected=$3
shift 3
if $alone; then
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    cp "$1" "$folder/"
    program="$folder/$(basename "$1")"
    shift
    set -- "$program" "$@"
fi
cd "$(dirname "$1")" || exit 1
if $alone; then
    "$@" >"$folder/said" 2>&1 &
    pid=$!
    tenths=0
    while ! grep -qF "$title" "$folder/said" && [ $tenths -lt 300 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    cat "$folder/said"
    grep -qF "$title" "$folder/said" || { echo "no $title after 30 s"; kill -KILL $pid; exit 1; }
    sleep 1
else
    "$@" &
    pid=$!
    if ! timeout 30 xdotool search --sync --name "$title" >/dev/null; then
        echo "no window named $title after 30 s"
        kill -KILL $pid 2>/dev/null
        exit 1
    fi
fi
for signal in $signals; do
    kill -s "$signal" $pid || { echo "the program ended before SIG$signal"; exit 1; }
done
# Tenths of a second until the process is gone; 30 at most.
tenths=0
while kill -0 $pid 2>/dev/null && [ $tenths -lt 30 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
done
if kill -0 $pid 2>/dev/null; then
    echo "still running 3 s after SIG$signals"
    kill -KILL $pid
    exit 1
fi
wait $pid
status=$?
echo "SIG$signals: ended after $tenths tenths of a second with status $status"
[ "$status" -eq "$expected" ] || { echo "expected status $expected"; exit 1; }
if xdotool search --name "$title" >/dev/null; then
    echo "the window is still there"
    exit 1
fi
exit 0

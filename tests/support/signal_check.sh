#!/bin/bash
# signal_check.sh TITLE SIGNAL STATUS PROGRAM [ARGS...], on a display (run_under_xvfb.sh): starts
# the program in its own folder, checks after 4 seconds that its window (found by TITLE) is open,
# sends SIGNAL and requires the program to end within 3 seconds with STATUS and its window gone.
set -u
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
title=$1 signal=$2 expected=$3
shift 3
cd "$(dirname "$1")" || exit 1
"$@" &
pid=$!
sleep 4
if ! xdotool search --name "$title" >/dev/null; then
    echo "no window named $title after 4 s"
    kill -KILL $pid 2>/dev/null
    exit 1
fi
kill -s "$signal" $pid
# Tenths of a second until the process is gone; 30 at most.
tenths=0
while kill -0 $pid 2>/dev/null && [ $tenths -lt 30 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
done
if kill -0 $pid 2>/dev/null; then
    echo "still running 3 s after SIG$signal"
    kill -KILL $pid
    exit 1
fi
wait $pid
status=$?
echo "SIG$signal: ended after $tenths tenths of a second with status $status"
[ "$status" -eq "$expected" ] || { echo "expected status $expected"; exit 1; }
if xdotool search --name "$title" >/dev/null; then
    echo "the window is still there"
    exit 1
fi
exit 0

#!/bin/bash
# signal_check.sh [--alone] TITLE SIGNALS STATUS PROGRAM [ARGS...], on a display (run_under_xvfb.sh):
# starts the program in its own folder, waits for its window (found by TITLE), sends SIGNALS ("INT",
# or "INT TERM" for a second signal right after the first, while the show is still ending: no
# pause, which a loaded machine could stretch past the end) and requires the program to exit
# within 3 seconds with STATUS and its window gone. The program must exit of its own accord: a
# shell gives 128 + the signal's number both for that and for the signal's default action, so the
# program runs as a child of perl, whose waitpid tells the two apart. --alone runs a copy of the
# program alone in an empty folder, so that it finds no data, and waits for TITLE in what it prints
# instead, then for its error box (a window named "error", which SDL names in UTF-8 alone, where
# xdotool's search does not look).
set -u
# Job control: a job started with & keeps SIGINT as it was, as from an interactive shell (a
# script's jobs would otherwise start with SIGINT ignored).
set -m
. "$(dirname "$0")/skip.sh"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"
command -v perl >/dev/null 2>&1 || skip "perl is not installed"
alone=false
[ "$1" = --alone ] && { alone=true; shift; }
title=$1 signals=$2 expected=$3
shift 3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
if $alone; then
    cp "$1" "$folder/"
    program="$folder/$(basename "$1")"
    shift
    set -- "$program" "$@"
fi
cd "$(dirname "$1")" || exit 1
# Runs the program as perl's child, its process id in $folder/pid; once it has ended, writes how into
# $folder/ended: "exit STATUS" or "signal NUMBER".
waited() {
    perl -e 'my $pid = fork() // die "fork: $!";
        if (!$pid) { exec { $ARGV[0] } @ARGV or exit 127 }
        open(my $file, ">", "$ENV{FOLDER}/pid.new") or die; print $file "$pid\n"; close($file);
        rename("$ENV{FOLDER}/pid.new", "$ENV{FOLDER}/pid") or die;
        waitpid($pid, 0);
        open($file, ">", "$ENV{FOLDER}/ended") or die;
        print $file ($? & 127 ? "signal " . ($? & 127) : "exit " . ($? >> 8)), "\n";' "$@"
}
export FOLDER=$folder
if $alone; then
    waited "$@" >"$folder/said" 2>&1 &
    waiter=$!
    tenths=0
    while ! grep -qF "$title" "$folder/said" && [ $tenths -lt 300 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    cat "$folder/said"
    grep -qF "$title" "$folder/said" || { echo "no $title after 30 s"; kill -KILL $waiter; exit 1; }
    box=""
    for tenths in $(seq 1 300); do
        for window in $(xdotool search --class "" 2>/dev/null); do
            [ "$(xdotool getwindowname "$window" 2>/dev/null)" = error ] && box=$window
        done
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || { echo "no error box after 30 s"; kill -KILL $waiter; exit 1; }
else
    waited "$@" &
    waiter=$!
    if ! timeout 30 xdotool search --sync --name "$title" >/dev/null; then
        echo "no window named $title after 30 s"
        kill -KILL $waiter 2>/dev/null
        exit 1
    fi
fi
pid=$(cat "$folder/pid")
for signal in $signals; do
    kill -s "$signal" $pid || { echo "the program ended before SIG$signal"; exit 1; }
done
# Tenths of a second until the process is gone and collected; 30 at most.
tenths=0
while kill -0 $waiter 2>/dev/null && [ $tenths -lt 30 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
done
if kill -0 $waiter 2>/dev/null; then
    echo "still running 3 s after SIG$signals"
    kill -KILL $pid
    exit 1
fi
ended=$(cat "$folder/ended")
echo "SIG$signals: after $tenths tenths of a second, $ended"
[ "$ended" = "exit $expected" ] || { echo "expected the program to exit with status $expected"; exit 1; }
if xdotool search --name "$title" >/dev/null; then
    echo "the window is still there"
    exit 1
fi
exit 0

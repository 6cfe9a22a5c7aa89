#!/bin/bash
# window_refused_check.sh PROGRAM [WORDS...], on a display (run_under_xvfb.sh): the display refuses
# the show's window (SDL is told to make it with a visual the server does not have), so the player
# must say so and exit with status 1 once its error box, if it shows one, is closed with Return.
set -u
. "$(dirname "$0")/../support/skip.sh"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
cd "$(dirname "$1")" || exit 1
SDL_VIDEO_X11_WINDOW_VISUALID=0x7fffffff "$@" 2>"$errors" &
pid=$!
# Tenths of a second until the program is gone, 30 s at most, pressing Return in every window there
# is: the error box is the only one (xdotool finds it by its class, not by its UTF-8 name).
tenths=0
while kill -0 $pid 2>/dev/null && [ $tenths -lt 300 ]; do
    for window in $(xdotool search --class "" 2>/dev/null); do
        xdotool key --window "$window" Return 2>/dev/null
    done
    sleep 0.1
    tenths=$((tenths + 1))
done
if kill -0 $pid 2>/dev/null; then
    echo "still running after 30 s"
    kill -KILL $pid
    exit 1
fi
wait $pid
status=$?
cat "$errors"
echo "ended with status $status"
grep -q "cannot open the show's window" "$errors" || { echo "no message about the window"; exit 1; }
[ "$status" -eq 1 ] || { echo "expected status 1"; exit 1; }

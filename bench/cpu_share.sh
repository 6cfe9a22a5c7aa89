#!/bin/sh
# The CPU share of one core taken by the player and by part1-host playing for a while under a
# private virtual X server of the given size with a window manager (openbox, when installed): the
# player windowed with the default pacing and with --no-vsync, full screen, and the plug-in show,
# each with the processor's scale and with the renderer's (TVKWIN_SCALER=cpu and gpu).
# Run from anywhere after a release build:
#   bench/cpu_share.sh [seconds] [WxH]      (default 20, 1024x768)
# CPU_SHARE_BEFORE=folder also measures the player and part1-host of another build's run folder
# in the same run, for a comparison on an equally busy machine.
set -u
seconds=${1:-20}
screen=${2:-1024x768}
root=$(cd "$(dirname "$0")/.." && pwd)
run="$root/build/release/run"
[ -x "$run/player" ] || { echo "build the release preset first" >&2; exit 1; }

# CPU seconds (user and system, every thread) of a process from /proc, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# share LABEL FOLDER COMMAND...: runs the command in the folder, skips its first 2 seconds
# (start-up), then measures for $seconds.
share() {
    label=$1
    folder=$2
    shift 2
    (cd "$folder" && exec "$@") >/dev/null 2>&1 &
    pid=$!
    sleep 2
    before=$(ticks $pid)
    sleep "$seconds"
    after=$(ticks $pid)
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    echo "$label: $(( (after - before) * 100 / $(getconf CLK_TCK) / seconds ))% of a core"
}

# measure TAG FOLDER
measure() {
    share "$1 player windowed (paced)" "$2" ./player windowed
    share "$1 player windowed --no-vsync" "$2" ./player windowed --no-vsync
    share "$1 player full screen (paced)" "$2" ./player
    share "$1 part1-host (paced)" "$2" ./part1-host
}

if [ -z "${TVK_CPU_SHARE_INNER:-}" ]; then
    TVK_CPU_SHARE_INNER=1 XVFB_SCREEN="${screen}x24" exec "$root/tests/support/run_under_xvfb.sh" \
        "$root/bench/cpu_share.sh" "$seconds" "$screen"
fi
wm=""
manager=none
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    manager=openbox
    sleep 1
fi
echo "screen $screen, window manager: $manager"
[ -n "${CPU_SHARE_BEFORE:-}" ] && measure before "$CPU_SHARE_BEFORE"
for scaler in cpu gpu; do
    export TVKWIN_SCALER=$scaler
    measure "now, $scaler scale," "$run"
done
[ -n "$wm" ] && kill $wm 2>/dev/null
exit 0

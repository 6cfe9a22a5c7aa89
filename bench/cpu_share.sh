#!/bin/sh
# The CPU share of one core taken by the player and by part1-host playing in a window for a while
# under a private virtual X server: the player with the default pacing and with --no-vsync, the
# plug-in show with its default pacing. Run from anywhere after a release build:
#   bench/cpu_share.sh [seconds]      (default 20)
set -u
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
run="$root/build/release/run"
[ -x "$run/player" ] || { echo "build the release preset first" >&2; exit 1; }

# CPU seconds (user and system, every thread) of a process from /proc, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# share LABEL COMMAND...: runs the command in the run folder, skips its first 2 seconds (start-up),
# then measures for $seconds.
share() {
    label=$1
    shift
    (cd "$run" && exec "$@") >/dev/null 2>&1 &
    pid=$!
    sleep 2
    before=$(ticks $pid)
    sleep "$seconds"
    after=$(ticks $pid)
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    echo "$label: $(( (after - before) * 100 / $(getconf CLK_TCK) / seconds ))% of a core"
}

measure() {
    share "player windowed (paced)" ./player windowed
    share "player windowed --no-vsync" ./player windowed --no-vsync
    share "part1-host (paced)" ./part1-host
}

if [ -z "${TVK_CPU_SHARE_INNER:-}" ]; then
    TVK_CPU_SHARE_INNER=1 exec "$root/tests/support/run_under_xvfb.sh" "$root/bench/cpu_share.sh" "$seconds"
fi
measure

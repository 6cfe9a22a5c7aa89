#!/bin/sh
# Runs each fuzzer of the fuzz build for SECONDS in one process, one after the other, on its
# corpus in the build tree, or until FUZZ_RUNS executions when that is set and not 0; logs and any
# crash files go to build/fuzz/fuzz-long/. Prints, per fuzzer, the executions, the seconds taken,
# the edges covered and the number of crash files.
# Usage: scripts/fuzz-long.sh SECONDS [NAME...]   (names default to every fuzzer)
set -eu
seconds=${1:?usage: fuzz-long.sh SECONDS [NAME...]}
shift
build=build/fuzz
list=$build/fuzzers.txt
[ -f "$list" ] || { echo "fuzz-long: $list is missing; build the fuzz preset first" >&2; exit 1; }
runs_limit=${FUZZ_RUNS:-0}
[ "$runs_limit" != 0 ] || runs_limit=-1 # the fuzzer's own word for no limit
out=$build/fuzz-long
mkdir -p "$out"
status=0
while read -r name program corpus seeds; do
    [ -n "$name" ] || continue
    if [ $# -gt 0 ]; then
        case " $* " in *" $name "*) ;; *) continue ;; esac
    fi
    mkdir -p "$out/$name"
    log=$out/$name.log
    echo "fuzz-long: $name for $seconds s (log $log)"
    start=$(date +%s)
    TVKWIN_BACKEND=headless "$program" -max_total_time="$seconds" -runs="$runs_limit" -rss_limit_mb=2048 \
        -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$out/$name/" "$corpus" "$seeds" \
        >"$log" 2>&1 || status=1
    taken=$(($(date +%s) - start))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    crashes=$(find "$out/$name" -type f | wc -l)
    echo "fuzz-long: $name executions ${runs:-?} in $taken s, edges ${cov:-?} crash files $crashes"
done <"$list"
exit $status

#!/bin/sh
# planted_link_check.sh RUN_DIR: for each file the programs write, plants a symbolic link at its
# name (before the run, or once the run has begun writing) that points at a file of the viewer's,
# runs the program, and requires the link's target to be unchanged and the run either to refuse
# with status 1 naming the file, or to finish with status 0 having written beside the link.
set -u
. "$(dirname "$0")/file_wait.sh"
run_dir=$(cd "$1" && pwd)
failures=0 rows=0

# check PLANTED WAIT_FOR OUTCOME PROGRAM [ARGS...]: WAIT_FOR is "-" (planted before the run) or the
# file whose appearance shows the run has begun writing; OUTCOME is "refused" or "beside".
check() {
    planted=$1 wait_for=$2 outcome=$3
    shift 3
    rows=$((rows + 1))
    work=$(mktemp -d)
    (
        cd "$work" || exit 1
        printf 'the viewer\047s own file\n' >target
        mkdir out
        [ "$wait_for" = - ] && ln -s "$work/target" "$planted"
        "$@" >log 2>&1 &
        pid=$!
        if [ "$wait_for" != - ]; then
            file_wait "$wait_for" $pid || { echo "$wait_for never appeared"; exit 1; }
            ln -s "$work/target" "$planted"
        fi
        wait $pid
        status=$?
        [ "$(cat target)" = "the viewer's own file" ] || { echo "the link's target was written"; exit 1; }
        case $outcome in
        refused)
            [ $status -eq 1 ] || { echo "status $status, not 1"; exit 1; }
            grep -qF "$(basename "$planted")" log || { echo "the message does not name $planted"; exit 1; } ;;
        beside)
            [ $status -eq 0 ] || { echo "status $status, not 0"; exit 1; } ;;
        esac
        exit 0
    ) >"$work/verdict" 2>&1
    verdict=$?
    when="before the run"
    [ "$wait_for" = - ] || when="once $wait_for appeared"
    echo "$planted, planted $when, $* : $([ $verdict -eq 0 ] && echo ok || echo FAILED)"
    if [ $verdict -ne 0 ]; then
        failures=$((failures + 1))
        sed 's/^/    /' "$work/verdict" "$work/log"
    fi
    rm -rf "$work"
}

player=$run_dir/player host=$run_dir/part1-host
# Frames as pictures (no ffmpeg on the path), then through ffmpeg.
check out/frame-000050.png out/frame-000000.png refused env PATH=/nonexistent "$player" --capture out --fps 10
check out/show.wav out/video.mp4 refused "$player" --capture out --fps 10 --capture-every 200
check out/show.mp4 out/video.mp4 refused "$player" --capture out --fps 10 --capture-every 200
check out/show.wav - refused "$player" --capture out --fps 10 --capture-every 200
check out/.tvkwin-probe - beside "$player" --capture out --fps 10 --capture-every 200
check log.txt - beside "$player" --headless --fps 1 lag
check .tvkwin-probe - beside "$player" --headless --fps 1 lag
check out/frame01000.tga out/frame00000.tga refused "$host" --capture out
check out/music.wav out/frame00000.tga refused "$host" --capture out
check out/frame00000.tga - refused "$host" --capture out
echo "planted links: $((rows - failures)) of $rows held"
[ $failures -eq 0 ]

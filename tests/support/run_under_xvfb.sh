#!/bin/sh
# Runs a program on a private virtual X server that picks a free display number itself, so that
# several such runs may start at once; passes the program's exit status on. The screen is
# 1024x768 unless XVFB_SCREEN gives another (WxHxDEPTH). The server never resets: by default it
# resets whenever its last client leaves, and a client connecting meanwhile (the program under
# test starting while a check's xdotool ends) is turned away, leaving SDL no display at all.
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
server=$!
# A loaded machine may take seconds to start the server; a server that ended or never said its
# display fails the run, which would otherwise test the program without one.
for i in $(seq 1 600); do
    [ -s "$dir/display" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.05
done
if ! [ -s "$dir/display" ]; then
    if kill $server 2>/dev/null; then
        echo "run_under_xvfb: Xvfb gave no display within 30 s" >&2
    else
        echo "run_under_xvfb: Xvfb ended without giving a display (screen ${XVFB_SCREEN:-1024x768x24})" >&2
    fi
    rm -rf "$dir"
    exit 1
fi
display=$(cat "$dir/display")
cd "$dir"
DISPLAY=":$display" XDG_RUNTIME_DIR="$dir" "$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status

#!/bin/sh
# Runs a program on a private virtual X server that picks a free display number itself, so that
# several such runs may start at once; passes the program's exit status on. The screen is
# 1024x768 unless XVFB_SCREEN gives another (WxHxDEPTH).
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
server=$!
for i in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
done
display=$(cat "$dir/display")
cd "$dir"
DISPLAY=":$display" XDG_RUNTIME_DIR="$dir" "$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status

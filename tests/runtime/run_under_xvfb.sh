#!/bin/sh
# Runs a program on a private virtual X server and passes its exit status on.
set -u
for n in $(seq 90 140); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || { display=$n; break; }
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for i in $(seq 1 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
cd "$(mktemp -d)"
DISPLAY=":$display" XDG_RUNTIME_DIR="$(pwd)" "$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
exit $status

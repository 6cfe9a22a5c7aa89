#!/bin/bash
# Runs a command for as long as another process lives, and ends the command with everything it
# started once that process is gone:
#
#   scripts/run-while.sh PID COMMAND...
#
# `make test` starts the library builds in the background this way with its own process id, so
# that a `make test` that fails or is interrupted takes them with it instead of leaving them to
# run on. The command runs in a process group of its own, which is what is ended.
set -u
watched=$1
shift
set -m
"$@" &
command=$!
set +m
while kill -0 "$command" 2>/dev/null; do
    if ! kill -0 "$watched" 2>/dev/null; then
        kill -TERM -- "-$command" 2>/dev/null
        wait "$command"
        exit 143
    fi
    sleep 1
done
wait "$command"

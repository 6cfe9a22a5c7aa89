#!/bin/sh
# signal_ignored_check.sh SIGNAL WAIT_FOR PROGRAM [ARGS...]: starts the program in an empty folder
# with SIGNAL ignored, as a shell starts a job it means to keep from Ctrl-C (trap "" INT, nohup),
# sends it SIGNAL once the file WAIT_FOR shows it at work, and requires it to carry on to its end
# with status 0.
set -u
. "$(dirname "$0")/file_wait.sh"
signal=$1 wait_for=$2
shift 2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
sh -c "trap '' $signal; exec \"\$@\"" sh "$@" &
pid=$!
file_wait "$wait_for" $pid || { echo "no $wait_for"; kill -KILL $pid 2>/dev/null; exit 1; }
kill -s "$signal" $pid || { echo "the program ended before SIG$signal"; exit 1; }
wait $pid
status=$?
echo "SIG$signal while ignored: ended with status $status"
[ "$status" -eq 0 ] || { echo "expected the run to finish with status 0"; exit 1; }

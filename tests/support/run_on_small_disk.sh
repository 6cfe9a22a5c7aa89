#!/bin/sh
# Runs a program with a folder on a file system of a few kilobytes that fills up, then copies
# what the program left there to another folder; passes the program's exit status on.
# usage: run_on_small_disk.sh KILOBYTES FOLDER KEPT PROGRAM [ARGUMENTS...]
# The file system is a tmpfs in a private user and mount namespace. Where the system allows no
# such namespace, or when SMALL_DISK_PER_FILE=1 asks for it, every file is limited to KILOBYTES
# instead (RLIMIT_FSIZE), so that writes beyond it fail with "File too large" through the same calls.
set -u
size=$1 folder=$2 kept=$3
shift 3
mkdir -p "$folder" "$kept"
if [ "${SMALL_DISK_PER_FILE:-}" != 1 ] && unshare --user --map-root-user --mount true 2>/dev/null; then
    exec unshare --user --map-root-user --mount sh -c '
        size=$1 folder=$2 kept=$3
        shift 3
        mount -t tmpfs -o size="${size}k" tmpfs "$folder" || exit 125
        "$@"
        status=$?
        cp -a "$folder"/. "$kept"/
        exit $status' sh "$size" "$folder" "$kept" "$@"
fi
[ "${SMALL_DISK_PER_FILE:-}" = 1 ] || echo "run_on_small_disk: no mount namespace; files limited to ${size} kB" >&2
trap '' XFSZ
ulimit -f $((size * 2))
"$@"
status=$?
cp -a "$folder"/. "$kept"/
exit $status

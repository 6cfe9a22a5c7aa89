#!/bin/sh
# The plug-in is mostly its carried pictures and music: size_check.sh FILE [LIMIT] fails when the
# code beside them has grown the file to LIMIT bytes (1.5 MB by default) or more.
set -u
limit=${2:-1500000}
size=$(wc -c <"$1") || exit 1
echo "$(basename "$1"): $size bytes"
[ "$size" -lt "$limit" ] || { echo "$(basename "$1") is $limit bytes or more"; exit 1; }

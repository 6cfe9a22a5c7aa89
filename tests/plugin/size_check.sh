#!/bin/sh
# The plug-in is mostly its carried pictures and music: size_check.sh FILE fails when the code beside
# them has grown the file to 1.5 MB or more.
set -u
size=$(wc -c <"$1") || exit 1
echo "$(basename "$1"): $size bytes"
[ "$size" -lt 1500000 ] || { echo "$(basename "$1") is 1.5 MB or more"; exit 1; }

#!/bin/sh
# Puts a new file of expected values in the stored one's place after printing what it changes, so
# that a regeneration is reviewed as the change it is:
#   expected-replace.sh frames STORED NEW   "frame N hash H" lines: the frames whose hash changed
#   expected-replace.sh sums STORED NEW     "SHA256  FILE/MEMBER" lines: the members that changed
# Each line printed names one frame or member, with its old and new value (none where it is new
# or gone).
set -eu
kind=$1 stored=$2 new=$3
case $kind in
frames) key='$1 " " $2' value='$4' ;;
sums) key='$2' value='$1' ;;
*)
    echo "usage: expected-replace.sh frames|sums STORED NEW" >&2
    exit 2
    ;;
esac
[ -f "$stored" ] || : >"$stored"
awk -v label="$stored" "
    FNR == NR { old[$key] = $value; next }
    { seen[$key] = 1 }
    !(($key) in old) { print \"  \" $key \": new, \" $value; changed++; next }
    old[$key] != $value { print \"  \" $key \": \" old[$key] \" -> \" $value; changed++ }
    END {
        for (k in old) if (!(k in seen)) { print \"  \" k \": gone, was \" old[k]; changed++ }
        print label \": \" (changed ? changed \" changed\" : \"unchanged\")
    }" "$stored" "$new"
mv "$new" "$stored"

#!/bin/sh
# What the two libraries show the dynamic loader: part1.dat its soname and `lag` alone,
# part3.dat its soname and the 225 mapped names of the sound library's calls.
set -u
plugin=$1
sound=$2
fail=0
soname() { readelf -d "$1" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p'; }
exports() { nm -D --defined-only "$1" | awk '$2 ~ /^[TtWwDdBbRr]$/ { print $3 }' | sort; }

[ "$(soname "$plugin")" = part1.dat ] || { echo "part1.dat: soname is '$(soname "$plugin")'"; fail=1; }
[ "$(exports "$plugin")" = lag ] || { echo "part1.dat exports:"; exports "$plugin"; fail=1; }
[ "$(soname "$sound")" = part3.dat ] || { echo "part3.dat: soname is '$(soname "$sound")'"; fail=1; }
count=$(exports "$sound" | grep -c -E '^(FSOUND|FMUSIC)_[A-Za-z0-9_]+__[0-9]+$')
total=$(exports "$sound" | wc -l)
[ "$count" -eq 225 ] && [ "$total" -eq 225 ] || { echo "part3.dat exports $total names, $count of them mapped calls"; fail=1; }
exit $fail

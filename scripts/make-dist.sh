#!/bin/sh
# Writes build/tvkwin-VERSION.tar.xz (or into OUT_DIR): the tree's files (scripts/tree-files.sh) in
# a folder tvkwin-VERSION, in name order with the changelog's time and no owner, so that one tree
# always gives the same bytes. Prints the tarball's path.
#   make-dist.sh [OUT_DIR]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$top/build}
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$top/debian/changelog")
stamp=$(date -d "$(sed -n 's/^ -- .*>  //p' "$top/debian/changelog" | head -n 1)" +%s)
name=tvkwin-$version
mkdir -p "$folder"
out=$(cd "$folder" && pwd)/$name.tar.xz
list=$(mktemp)
trap 'rm -f "$list" "$out.new"' EXIT
"$top/scripts/tree-files.sh" "$top" > "$list"
tar -C "$top" --verbatim-files-from -T "$list" --transform "flags=r;s|^|$name/|" --sort=name \
    --mtime "@$stamp" --owner=0 --group=0 --numeric-owner --mode=go-w -cf - | xz -6 -T1 > "$out.new"
mv "$out.new" "$out"
echo "$out"

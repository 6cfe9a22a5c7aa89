#!/bin/sh
# The Windows download: make_zip.sh CMAKE RUN_DIR FOLDER ZIP
# ZIP holds one folder, FOLDER (tvkwin-VERSION), with what a viewer needs from the run folder:
# the two programs, the data files, SDL2.dll, README.txt, LICENSES.txt (when the run folder has
# it) and, in tools/, the developer's pak.exe. Entries are sorted and dated alike, so that the
# same files give the same zip.
set -eu
cmake=$1
run=$2
folder=$3
zip=$4
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$folder/tools"
for file in player.exe part1-host.exe part1.dat part2.dat part3.dat SDL2.dll README.txt; do
    cp "$run/$file" "$stage/$folder/"
done
if [ -f "$run/LICENSES.txt" ]; then
    cp "$run/LICENSES.txt" "$stage/$folder/"
fi
cp "$run/pak.exe" "$stage/$folder/tools/"
cd "$stage"
find "$folder" -type f | LC_ALL=C sort >files
"$cmake" -E tar cf "$zip.new" --format=zip "--mtime=2026-01-01 00:00:00 UTC" --files-from=files
mv "$zip.new" "$zip"

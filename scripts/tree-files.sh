#!/bin/sh
# Lists the files of the source tree, one a line, relative to it and sorted: in a git checkout the
# files git tracks; in a tree without git (a release tarball, `git archive`, an unpacked source
# package) every file of the tree but build/, which only the build writes.
#   tree-files.sh SOURCE_DIR
set -eu
cd "$1"
top=$(pwd -P)
if command -v git >/dev/null 2>&1 && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
    git ls-files | LC_ALL=C sort
else
    find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||' | LC_ALL=C sort
fi

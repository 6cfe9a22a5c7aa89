#!/bin/sh
# The release tarball holds exactly the tree's files, and unpacked where no git repository is (as
# a tarball, `git archive` or a source package is) the tree's own checks of itself pass there.
#   without_git_check.sh SOURCE_DIR
set -u
source=$(cd "$1" && pwd) || exit 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
tarball=$("$source/scripts/make-dist.sh" "$work") || { echo "make-dist.sh failed"; exit 1; }
"$source/scripts/tree-files.sh" "$source" | sed "s|^|${tarball##*/}|; s|\.tar\.xz|/|" > "$work/expected"
tar -tJf "$tarball" | LC_ALL=C sort > "$work/held"
if ! diff -u "$work/expected" "$work/held"; then
    echo "the tarball does not hold exactly the tree's files (- only in the tree, + only in the tarball)"
    exit 1
fi
mkdir "$work/unpacked"
tar -C "$work/unpacked" -xJf "$tarball"
tree=$(echo "$work"/unpacked/*)
if git -C "$tree" rev-parse --git-dir >/dev/null 2>&1; then
    echo "$tree lies in a git repository: no tree without git to check"
    exit 1
fi
status=0
[ "$("$tree/scripts/tree-files.sh" "$tree")" = "$(sed "s|^[^/]*/||" "$work/held")" ] ||
    { echo "tree-files.sh does not list the unpacked tree's files"; status=1; }
"$tree/tests/layout/format_check.sh" "$tree" || status=1
"$tree/tests/layout/guide_check.sh" "$tree" || status=1
exit $status

#!/bin/sh
# Fails, naming each, on what HACKING.md and README.md's Layout section say that the tree does not
# bear out (guide_check.py reads them):
# - a path must be a file or folder of the tree (those git tracks; without git, every file but
#   build/: scripts/tree-files.sh); NAME, N and <name> stand for any name; a bare file name must
#   be the tree's only file of that name, or the one in the folder its row of the folders' block
#   is about;
# - a name in backticks must be in some source file's code, not only its comments; one the sentence
#   places in a file ("`name` in FILE", "`name` (FILE)", "FILE (as `name`)", "FILE: ... `name`")
#   must be declared or defined there; a dotted name (`Suite.Case`) must be a GoogleTest case of a
#   source some CMakeLists.txt builds, a "`Suite` tests" a suite of them;
# - every figure HACKING.md gives is one of guide_check.py's counts made from the tree, or stands in
#   a sentence naming the test that checks it; a sentence saying something fails names that test,
#   or for the build the name it asserts on or `-Wswitch`;
# - each call of the table of calls we do not use is one avoided_calls.sh looks for.
# - "never `call`": no code of the programs calls it but in the files the same paragraph names.
#   guide_check.sh SOURCE_DIR
exec python3 "$(dirname "$0")/guide_check.py" "$1"

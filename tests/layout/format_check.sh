#!/bin/sh
# Fails, naming them, on the C and C++ files of the tree (those git tracks; in a tree without git,
# every file but build/: scripts/tree-files.sh) that clang-format would change, and on a
# "// clang-format off" not directly under a comment saying why or never turned back on.
#   format_check.sh SOURCE_DIR        (CLANG_FORMAT picks another clang-format)
cd "$1" || exit 2
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "format_check: $formatter is missing (scripts/install-deps.sh test installs clang-format)"
    exit 1
fi
if ! tree=$(scripts/tree-files.sh .); then
    echo "format_check: the files of $PWD cannot be listed"
    exit 1
fi
files=$(printf '%s\n' "$tree" | grep -E '\.(c|cc|cpp|h|hpp)$')
if [ -z "$files" ]; then
    echo "format_check: no C or C++ file in $PWD"
    exit 1
fi
count=0
differing=0
status=0
for file in $files; do
    count=$((count + 1))
    if ! report=$("$formatter" --dry-run -Werror "$file" 2>&1); then
        line=$(printf '%s\n' "$report" | sed -n '1s/^[^:]*:\([0-9]*\):.*clang-format-violations.*/\1/p')
        if [ -n "$line" ]; then
            echo "$file:$line: not as clang-format writes it from here"
        else
            printf '%s\n' "$report"
        fi
        differing=$((differing + 1))
        status=1
    fi
    # clang-format 14 takes only the bare directive, so the reason is the comment line above it.
    awk -v file="$file" '
        /clang-format[ \t]+off/ {
            if ($0 !~ /^[ \t]*\/\/ clang-format off$/) {
                print file ":" NR ": write the directive alone on its line as // clang-format off"
                bad = 1
            } else if (previous !~ /^[ \t]*\/\// || previous ~ /clang-format/) {
                print file ":" NR ": // clang-format off needs a comment line above it saying why"
                bad = 1
            }
            open = NR
        }
        /^[ \t]*\/\/ clang-format on$/ { open = 0 }
        { previous = $0 }
        END {
            if (open) {
                print file ":" open ": // clang-format off is never turned back on"
                bad = 1
            }
            exit bad
        }' "$file" || status=1
done
if [ "$differing" -gt 0 ]; then
    echo "$differing of $count files differ from clang-format's output ($("$formatter" --version));"
    echo "clang-format -i FILE... formats them"
fi
exit $status

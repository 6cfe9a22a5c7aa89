#!/bin/bash
# Fails, naming each, on the paths HACKING.md and README.md's Layout section name that are not
# files of the tree (those git tracks; in a tree without git, every file but build/:
# scripts/tree-files.sh), and on the names they quote in backticks that no source file of the tree
# has as a whole word.
#   guide_check.sh SOURCE_DIR
# NAME, N and <name> in a path stand for any name, and some file's path must fit; a quoted name
# with NAME among lower-case letters (NAME_scene_layer) is a pattern and goes unchecked. Paths
# under build/ are made by the build, not kept in the tree.
cd "$1" || exit 2
if ! tree=$(scripts/tree-files.sh .) || ! grep -qx HACKING.md <<<"$tree" || ! grep -qx README.md <<<"$tree"; then
    echo "guide_check: the files of $PWD cannot be listed, or HACKING.md and README.md are not among them"
    exit 1
fi

mapfile -t files <<<"$tree"
# The files a quoted name may live in: code, build and test scripts, the page.
mapfile -t sources < <(grep -E '\.(c|cpp|h|sh|cmake|html|js|mjs|json|map|def|in)$|(^|/)(CMakeLists\.txt|Makefile)$|^debian/rules$' <<<"$tree")
file_pattern='\.(c|cpp|h|sh|cmake|txt|md|html|js|mjs|json|map|def|in|py)$'

# Prints FILE:LINE:TEXT for HACKING.md and for the Layout section of README.md.
guide_lines() {
    awk '{ print FILENAME ":" FNR ":" $0 }' HACKING.md
    awk '/^## / { inside = ($0 == "## Layout") } inside { print FILENAME ":" FNR ":" $0 }' README.md
}

# Prints the word with its first {a,b} group expanded, recursively.
braces_expand() {
    if [[ $1 =~ ^([^{]*)\{([^}]*)\}(.*)$ ]]; then
        local head=${BASH_REMATCH[1]} tail=${BASH_REMATCH[3]} alternative
        IFS=, read -ra alternatives <<<"${BASH_REMATCH[2]}"
        for alternative in "${alternatives[@]}"; do braces_expand "$head$alternative$tail"; done
    else
        echo "$1"
    fi
}

# Whether the tree has a file at the path (a glob, where '*' spans folders as git's pathspecs do;
# a folder holds at least one file).
path_tracked() {
    local path=${1%/} file
    for file in "${files[@]}"; do
        # shellcheck disable=SC2053
        [[ $file == $path || $file == $path/* ]] && return 0
        # shellcheck disable=SC2053
        [[ $path != */* && ($file == */$path || $file == */$path/*) ]] && return 0
    done
    return 1
}

# The words of the guides are split unquoted below; a glob among them (*_posix.cpp) stays a word.
set -f
declare -A known
status=0
while IFS= read -r entry; do
    where=${entry%%:*}:$(cut -d: -f2 <<<"$entry")
    text=${entry#*:*:}
    # (a) Words with a slash, and file names with a source or text extension.
    for word in $(grep -o -E '[A-Za-z0-9_.*<>{},/-]+' <<<"$text"); do
        word=$(sed -E 's/[.,]+$//' <<<"$word")
        [[ $word == /* || $word == build/* || $word == -* ]] && continue
        [[ $word == */* || $word =~ $file_pattern ]] || continue
        # A slash between words (tvk/win) makes no path: one ends in a slash or an extension, or
        # begins with a folder of the tree.
        if [[ $word == */* && $word != */ && ! $word =~ $file_pattern && ! -d ${word%%/*} ]]; then
            continue
        fi
        while IFS= read -r path; do
            glob=$(sed -E 's/<[^>]*>/*/g; s/NAME/*/g; s#(^|/)N(/|$)#\1*\2#g' <<<"$path")
            if [ -z "${known[path:$glob]}" ]; then
                path_tracked "$glob" && known[path:$glob]=yes || known[path:$glob]=no
            fi
            if [ "${known[path:$glob]}" = no ]; then
                echo "$where: $path: no such path in the tree"
                status=1
            fi
        done < <(braces_expand "$word")
    done
    # (b) Names in backticks: identifiers, Name::member, call(...) and VARIABLE=value.
    while IFS= read -r quoted; do
        quoted=${quoted:1:-1}
        [[ -z $quoted || $quoted =~ [[:space:]] || $quoted == -* || $quoted == */* ]] && continue
        [[ $quoted =~ $file_pattern ]] && continue
        if [[ $quoted =~ ^([A-Z_][A-Z0-9_]*)= || $quoted =~ ^([A-Za-z_][A-Za-z0-9_]*)\(.*\)$ ]]; then
            name=${BASH_REMATCH[1]}
        elif [[ $quoted =~ ^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$ ]]; then
            name=$quoted
        else
            continue
        fi
        [[ $name =~ [a-z] && $name == *NAME* ]] && continue
        if [ -z "${known[name:$name]}" ]; then
            grep -q -w -F -e "$name" -- "${sources[@]}" && known[name:$name]=yes || known[name:$name]=no
        fi
        if [ "${known[name:$name]}" = no ]; then
            echo "$where: \`$name\`: in no tracked source file"
            status=1
        fi
    done < <(grep -o '`[^`]*`' <<<"$text")
done < <(guide_lines)
exit $status

#!/bin/sh
# The generated data against the checksums kept in tests/content/checksums.txt, one line a member:
# "SHA256  part2.dat/NAME" for the show's archive, "SHA256  part1.dat/NAME" for the plug-in's carried
# files. A COMMAND may start with an emulator (qemu-aarch64 -L ... tool).
#   content_checksums.sh write BUILD                   the lines, from a native build's files
#   content_checksums.sh archive SUMS ARCHIVE PAK...   every member of ARCHIVE, read by PAK
#   content_checksums.sh carried SUMS TOOL...          every part1.dat file TOOL (plugin_content) makes,
#                                                      but the one CARRIED_SKIP names
#   content_checksums.sh generated SUMS TOOL...        the part2.dat files a generator makes, where
#                                                      its arguments say @DIR@
set -u
mode=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "SHA256  LABEL/NAME" for each file of FOLDER, by name.
folder_sums() {
    for file in $(ls "$2"); do
        echo "$(sha256sum <"$2/$file" | cut -d' ' -f1)  $1/$file"
    done
}

# The same for each member of ARCHIVE, in archive order, read with the command that follows.
archive_sums() {
    archive=$1
    shift
    names=$("$@" list "$archive") || return 1
    for name in $(echo "$names" | cut -d' ' -f1); do
        sum=$("$@" extract "$archive" "$name" - | sha256sum | cut -d' ' -f1)
        echo "$sum  part2.dat/$name"
    done
}

# Runs the plug-in's content tool (the command given) into the work folder.
carried_make() {
    mkdir "$work/carried"
    "$@" "$work/carried.bin" "$work/carried" || { echo "the content tool failed: $*"; exit 1; }
}

# Compares the lines made with SUMS' lines of LABEL; a difference names the members.
sums_compare() {
    grep "  $2/" "$1" >"$work/listed" || { echo "no $2 lines in $1"; exit 1; }
    grep -v "  $2/${CARRIED_SKIP:-/}\$" "$work/listed" | sort >"$work/expected"
    sort "$work/made" | diff "$work/expected" - &&
        echo "$(wc -l <"$work/made") $2 members as in $(basename "$1")"
}

case $mode in
write)
    archive_sums "$1/run/part2.dat" "$1/run/pak" || exit 1
    carried_make "$1/content/plugin/plugin_content"
    folder_sums part1.dat "$work/carried"
    ;;
archive)
    sums=$1 archive=$2
    shift 2
    archive_sums "$archive" "$@" >"$work/made" || { echo "cannot read $archive"; exit 1; }
    sums_compare "$sums" part2.dat
    ;;
carried)
    sums=$1
    shift
    carried_make "$@"
    folder_sums part1.dat "$work/carried" | grep -v "  part1.dat/${CARRIED_SKIP:-/}\$" >"$work/made"
    sums_compare "$sums" part1.dat
    ;;
generated)
    sums=$1
    shift
    mkdir "$work/made.d"
    for arg; do
        shift
        case $arg in @DIR@*) arg=$work/made.d${arg#@DIR@} ;; esac
        set -- "$@" "$arg"
    done
    "$@" || { echo "the generator failed: $*"; exit 1; }
    folder_sums part2.dat "$work/made.d" >"$work/made"
    [ -s "$work/made" ] || { echo "the generator made no file"; exit 1; }
    # Each file made has its line; the archive check sees that none is missing. grep finds the
    # lines that differ (0), none (1), or cannot read the sums (2).
    grep -vxFf "$sums" "$work/made"
    case $? in
    0) echo "these files differ from $(basename "$sums")"; exit 1 ;;
    1) ;;
    *) echo "cannot read $sums"; exit 1 ;;
    esac
    echo "$(wc -l <"$work/made") part2.dat files as in $(basename "$sums")"
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

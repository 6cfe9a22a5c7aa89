#!/bin/sh
# Runs a link command and keeps what it prints on standard output, the linker's --trace of the
# files it took (archive members included), in FILE; a link that fails leaves no file.
#   link_trace.sh FILE COMMAND...
out=$1
shift
"$@" > "$out.part" || { status=$?; rm -f "$out.part"; exit $status; }
mv "$out.part" "$out"

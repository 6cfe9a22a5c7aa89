#!/bin/sh
# Runs a check of a cross build only when that build is at least as new as the sources it is made
# from, so that a check never passes or fails on what an older tree built:
#
#   cross_build_fresh.sh web|windows|arm64 COMMAND...
#
# The build's time is that of the file its make target writes last when it succeeds: the stamp
# build/.made-KIND (`make web`, `make windows`, `make arm64`). The packages check their own age
# (tests/deb).
# The sources are the tracked files that feed the build (a tree without git: the same folders).
# A build that is absent runs the check as it is, which then skips.
set -u
kind=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
common="CMakeLists.txt CMakePresets.json cmake content host part1 platform player soundlib scripts/build-libs.sh"
case $kind in
web) build=build/web made=build/.made-web sources="$common web" ;;
windows) build=build/windows/run made=build/.made-windows sources="$common package tests/windows/bind_check.cpp tests/windows/CMakeLists.txt" ;;
arm64) build=build/arm64/run made=build/.made-arm64 sources="$common" ;;
*)
    echo "cross_build_fresh: unknown build $kind" >&2
    exit 2
    ;;
esac
cd "$root" || exit 2
[ -n "$build" ] && [ -e "$build" ] || exec "$@"
if ! [ -e "$made" ]; then
    echo "$build has no record of a finished build ($made): run make $kind" >&2
    exit 1
fi
# shellcheck disable=SC2086
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    newest=$(git ls-files -z -- $sources | xargs -0 stat -c '%Y %n' 2>/dev/null | sort -n | tail -n 1)
else
    newest=$(find $sources -type f -exec stat -c '%Y %n' {} + | sort -n | tail -n 1)
fi
if [ "${newest%% *}" -gt "$(stat -c %Y "$made")" ]; then
    echo "$build is older than its sources (${newest#* } changed since): run make $kind" >&2
    exit 1
fi
exec "$@"

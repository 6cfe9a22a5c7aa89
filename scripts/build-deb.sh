#!/bin/sh
# Builds the Debian packages with dpkg-buildpackage from the release tarball (make-dist.sh)
# unpacked in build/deb, so that a file the tarball lacks fails the packages' build and checks, and
# dpkg-buildpackage leaves its files in build/deb, not beside the tree:
#   build-deb.sh [ARCH]   ARCH (e.g. arm64) cross-builds the architecture's package only
# The build dependencies come first (install-deps.sh deb or deb-arm64).
set -eu
arch=${1:-}
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build/deb${arch:+-$arch}
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
tree=$out/tvkwin-$version
rm -rf --one-file-system "$tree"
mkdir -p "$out"
tar -C "$out" -xJf "$("$top/scripts/make-dist.sh")"
rm -f "$out"/tvkwin*_"$version"_*.deb "$out"/tvkwin_"$version"_*.changes "$out"/tvkwin_"$version".*
if [ -n "$arch" ]; then
    cd "$tree"
    # The architecture-all data package is the native build's; the build's programs do not run here.
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} nocheck" dpkg-buildpackage -us -uc -B -a"$arch" -Pcross,nocheck
else
    # The source package too, made from the clean tree, for lintian to check debian/ itself.
    (cd "$out" && dpkg-source -b "$(basename "$tree")")
    cd "$tree"
    dpkg-buildpackage -us -uc -b
fi
ls "$out"/*.deb

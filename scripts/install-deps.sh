#!/bin/sh
# Installs the Debian packages the build, the show and the tests need, only those missing.
set -e
packages="cmake ninja-build g++ clang libclang-rt-dev pkg-config make
  libsdl2-dev libopenmpt-dev libjpeg62-turbo-dev zlib1g-dev libpixman-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool
  emscripten mingw-w64 wine64 zip dpkg-dev"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q || true
$sudo apt-get install -y -q --no-install-recommends $missing

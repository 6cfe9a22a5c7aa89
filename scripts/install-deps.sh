#!/bin/sh
# Installs the Debian packages a purpose needs, only those missing:
#   install-deps.sh play   building and playing the show
#   install-deps.sh test   that, and the tools of the tests, benchmarks and fuzzers
set -e
play="cmake ninja-build g++ pkg-config make
  libsdl2-dev libopenmpt-dev libjpeg62-turbo-dev zlib1g-dev libsimde-dev libvorbis-dev libogg-dev"
test="$play clang libclang-rt-dev libpixman-1-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox libgl1-mesa-dri ffmpeg emscripten dpkg-dev chromium nodejs mingw-w64 wine64 zip
  icoutils
  lintian desktop-file-utils debootstrap man-db bsdextrautils file
  firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 pulseaudio pulseaudio-utils
  g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libopenmpt-dev:arm64 libjpeg62-turbo-dev:arm64 zlib1g-dev:arm64"
case "${1:-test}" in
    play) packages=$play ;;
    test) packages=$test ;;
    *) echo "usage: install-deps.sh play|test" >&2; exit 2 ;;
esac
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# The arm64 build's libraries are the :arm64 packages, installed beside the native ones.
if [ "${1:-test}" = test ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The page tests take puppeteer-core from npm; a nodejs that does not bring npm along needs Debian's.
[ "${1:-test}" = test ] && ! command -v npm >/dev/null && missing="$missing npm"
[ -z "$missing" ] && exit 0
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q || true
$sudo apt-get install -y -q --no-install-recommends $missing

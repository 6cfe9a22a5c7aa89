#!/bin/sh
# Installs the Debian packages a make target needs, only those missing:
#   install-deps.sh play        building and playing the show
#   install-deps.sh web         the page (emscripten, and the native build for its data)
#   install-deps.sh windows     the Windows build (mingw-w64)
#   install-deps.sh arm64       the arm64 build (cross compiler, the :arm64 libraries, qemu)
#   install-deps.sh deb         the Debian packages: the build dependencies of debian/control
#   install-deps.sh deb-arm64   the arm64 package: the same for a cross build
#   install-deps.sh check-deb   installing the package into a throwaway Debian root
#   install-deps.sh test        all of these, and the tools of the tests, benchmarks and fuzzers
# With --dry-run first, apt only simulates (its "Inst" lines say what would come) and no
# architecture is added.
set -e
dry=""
if [ "${1:-}" = --dry-run ]; then
    dry=-s
    shift
fi
top=$(cd "$(dirname "$0")/.." && pwd)
play="cmake ninja-build g++ pkg-config make
  libsdl2-dev libopenmpt-dev libjpeg62-turbo-dev zlib1g-dev libsimde-dev libvorbis-dev libogg-dev"
# The page's and Windows' libraries are built from Debian's source packages (apt-get source: dpkg-dev).
web="$play dpkg-dev emscripten nodejs"
windows="$play dpkg-dev mingw-w64 zip"
arm64="$play g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libopenmpt-dev:arm64 libjpeg62-turbo-dev:arm64
  zlib1g-dev:arm64 libvorbis-dev:arm64 libogg-dev:arm64"
deb="dpkg-dev git"
check_deb="debootstrap"
test="$web $windows $arm64 $deb $check_deb python3 clang clang-format libclang-rt-dev libpixman-1-dev libgtest-dev libgmock-dev
  libbenchmark-dev xvfb xauth xdotool openbox libgl1-mesa-dri ffmpeg chromium wine64
  icoutils lintian devscripts appstream desktop-file-utils man-db bsdextrautils file
  firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 pulseaudio pulseaudio-utils crossbuild-essential-arm64"
purpose=${1:-test}
# Build dependencies from debian/control, for the build machine and, for a cross build, for arm64.
build_deps=""
foreign=""
case $purpose in
    play) packages=$play ;;
    web) packages=$web ;;
    windows) packages=$windows ;;
    arm64) packages=$arm64; foreign=arm64 ;;
    deb) packages=$deb; build_deps=native ;;
    deb-arm64) packages="$deb crossbuild-essential-arm64"; build_deps="native arm64"; foreign=arm64 ;;
    check-deb) packages=$check_deb ;;
    test) packages=$test; build_deps="native arm64"; foreign=arm64 ;;
    *) echo "usage: install-deps.sh play|web|windows|arm64|deb|deb-arm64|check-deb|test" >&2; exit 2 ;;
esac
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# The :arm64 libraries are installed beside the native ones.
if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
    if [ -n "$dry" ]; then
        echo "would add the architecture $foreign"
    else
        $sudo dpkg --add-architecture "$foreign"
    fi
fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The page tests take puppeteer-core from npm; a nodejs that does not bring npm along needs Debian's.
[ "$purpose" = test ] && ! command -v npm >/dev/null && missing="$missing npm"
unmet=""
for arch in $build_deps; do
    if [ "$arch" = native ]; then
        (cd "$top" && dpkg-checkbuilddeps 2>/dev/null) || unmet="$unmet $arch"
    else
        (cd "$top" && dpkg-checkbuilddeps -a "$arch" -P cross 2>/dev/null) || unmet="$unmet $arch"
    fi
done
[ -z "$missing" ] && [ -z "$unmet" ] && exit 0
apt="$sudo env DEBIAN_FRONTEND=noninteractive apt-get $dry"
if [ -z "$dry" ]; then
    $apt update -q || echo "install-deps: apt-get update failed; installing from the package lists already here" >&2
fi
if [ -n "$missing" ]; then
    echo "installing:$missing"
    $apt install -y -q --no-install-recommends $missing
fi
for arch in $unmet; do
    echo "installing the build dependencies of debian/control ($arch)"
    if [ "$arch" = native ]; then
        $apt build-dep -y -q --no-install-recommends "$top"
    else
        $apt build-dep -y -q --no-install-recommends -a "$arch" -P cross "$top"
    fi
done

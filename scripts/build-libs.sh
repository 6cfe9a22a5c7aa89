#!/bin/bash
# Builds the third-party libraries for a cross target (web or windows) from Debian's source packages.
#
#   scripts/build-libs.sh web|windows [LIBS_DIR]
#
# Installs headers and static libraries into LIBS_DIR/TARGET/{include,lib} (LIBS_DIR defaults to
# build/libs). The sources come from `apt-get source` through a deb-src list made from the machine's
# own apt sources, with apt state kept under LIBS_DIR so the system's apt is untouched. Every finished
# library leaves a stamp named with a key of the recipe and flags it was built with, so a second run
# only checks the stamps, and a change of any flag builds the libraries again.
set -euo pipefail

target=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
libs=$(mkdir -p "${2:-$root/build/libs}" && cd "${2:-$root/build/libs}" && pwd)
jobs=${JOBS:-2}

# The versions the native build links (Debian 12).
openmpt=libopenmpt=0.6.9-1
jpeg=libjpeg-turbo=1:2.1.5-2
sdl=libsdl2=2.26.5+dfsg-1
zlib=zlib=1:1.2.13.dfsg-1
ogg=libogg=1.3.5-3
vorbis=libvorbis=1.3.7-1

# In build order: libvorbis needs libogg installed.
case "$target" in
web) packages="$openmpt $jpeg $zlib $ogg $vorbis" ;;
windows) packages="$openmpt $jpeg $sdl $zlib $ogg $vorbis" ;;
*)
    echo "usage: $0 web|windows [LIBS_DIR]" >&2
    exit 2
    ;;
esac

prefix=$libs/$target
work=$libs/work/$target
src=$libs/src
apt_dir=$libs/apt

# Stamp name of a package=version pair and of the recipe and flags that build it for this target
# (stamp_key, made below from the build functions and their options), so that a set built with
# other flags (here or in the user's cache) is built again.
stamp_of() {
    echo "$prefix/.built-${1//[:=+]/_}-$stamp_key"
}

# How many libraries of the list have their stamp in a folder of built libraries.
stamps_in() {
    local p n=0
    for p in $packages; do
        [ -e "$1/$(basename "$(stamp_of "$p")")" ] && n=$((n + 1))
    done
    echo $n
}
all_built_in() { [ "$(stamps_in "$1")" = "$(echo $packages | wc -w)" ]; }

# One build of a target at a time: a second one (`make web` while `make test` builds the
# libraries in the background) waits, then finds the stamps or builds what is missing.
exec 9>"$libs/.lock-$target"
if ! flock -n 9; then
    echo "waiting for another build of the $target libraries to finish"
    flock 9
fi

# Source directory dpkg-source unpacks a package=version into (epoch and Debian revision dropped).
source_dir() {
    local name=${1%%=*} version=${1#*=}
    version=${version#*:}
    echo "$src/$name-${version%-*}"
}

# Writes deb-src entries for every deb entry of the machine's apt sources.
write_source_list() {
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    rm -f "$apt_dir/sources.list.d/"*
    local f n=0
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        n=$((n + 1))
        sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/src$n.sources"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        n=$((n + 1))
        sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/src$n.list"
    done
    if [ $n = 0 ]; then
        echo "build-libs: no apt sources found in /etc/apt" >&2
        exit 1
    fi
}

# The web and Windows builds share the sources and apt's state: one fetch at a time.
fetch_sources() {
    (
        flock 8
        local missing="" p
        for p in $packages; do [ -d "$(source_dir "$p")" ] || missing="$missing $p"; done
        [ -z "$missing" ] && exit 0
        write_source_list
        local opts=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=1)
        apt-get "${opts[@]}" update >/dev/null
        mkdir -p "$src"
        # shellcheck disable=SC2086
        cd "$src" && apt-get "${opts[@]}" source $missing >/dev/null
    ) 8>"$libs/.lock-sources"
}

# The page's libopenmpt is built for speed with WebAssembly SIMD.
web_openmpt_flags="-O3 -msimd128"

# libopenmpt's autotools build with everything optional switched off: only the library is needed.
# Each target gives its own CFLAGS, without debug information (autotools' default flags would add it).
openmpt_configure_options=(--enable-static --disable-shared --disable-openmpt123 --disable-examples
    --disable-tests --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis
    --without-vorbisfile --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sdl2
    --without-sndfile --without-flac)

jpeg_cmake_options=(-DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0
    -DWITH_JAVA=0 -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

# libogg and libvorbis: the static libraries alone, with libvorbis told where libogg was put. Its
# flags end as Debian's build of it for Linux does (-O2 -ffast-math), so that the Windows decoder
# gives the native one's samples to the bit (otherwise a few in a thousand differ by one).
xiph_configure_options=("CFLAGS=-O2 -ffast-math" --enable-static --disable-shared --disable-docs --disable-examples)
vorbis_ogg_flags=(OGG_CFLAGS="-I$prefix/include" OGG_LIBS="-L$prefix/lib -logg")

build_web() {
    export NODE_PATH=/usr/share/nodejs
    case "$1" in
    libogg=* | libvorbis=*)
        (cd "$2" && cross_compiling=yes emconfigure "$3/configure" --host=x86_64-pc-linux-gnu \
            --prefix="$prefix" "${xiph_configure_options[@]}" "${vorbis_ogg_flags[@]}" >configure.log 2>&1 &&
            emmake make -j"$jobs" >make.log 2>&1 && emmake make install >>make.log 2>&1)
        ;;
    libopenmpt=*)
        (cd "$2" && cross_compiling=yes emconfigure "$3/configure" --host=x86_64-pc-linux-gnu \
            --prefix="$prefix" CFLAGS="$web_openmpt_flags" CXXFLAGS="$web_openmpt_flags" \
            "${openmpt_configure_options[@]}" >configure.log 2>&1 &&
            emmake make -j"$jobs" >make.log 2>&1 && emmake make install >>make.log 2>&1)
        ;;
    libjpeg-turbo=*)
        emcmake cmake -S "$3" -B "$2" -G Ninja "${jpeg_cmake_options[@]}" -DWITH_SIMD=0 -DSIZE_T=4 \
            -DUNSIGNED_LONG=4 -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" >"$2/configure.log" 2>&1
        cmake --build "$2" -j"$jobs" >"$2/make.log" 2>&1
        cmake --install "$2" >>"$2/make.log" 2>&1
        ;;
    zlib=*)
        # A handful of C files: compiled and archived directly, without its examples.
        (cd "$2" && for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
            emcc -O3 -c "$3/$f.c" -o "$f.o" || exit 1
        done && emar rcs libz.a ./*.o && mkdir -p "$prefix/lib" "$prefix/include" && cp libz.a "$prefix/lib/" &&
            cp "$3/zlib.h" "$3/zconf.h" "$prefix/include/") >"$2/make.log" 2>&1
        ;;
    esac
}

# Windows: mingw-w64 with posix threads (libopenmpt uses std::thread and std::mutex); SDL2 as a DLL so
# that the programs and the plug-in's two libraries share one SDL in a process; zlib for the
# player's PNG capture (mingw-w64 carries none).
mingw=x86_64-w64-mingw32
build_windows() {
    case "$1" in
    libogg=* | libvorbis=*)
        (cd "$2" && "$3/configure" --host=$mingw --prefix="$prefix" CC=$mingw-gcc-posix \
            "${xiph_configure_options[@]}" "${vorbis_ogg_flags[@]}" >configure.log 2>&1 &&
            make -j"$jobs" >make.log 2>&1 && make install >>make.log 2>&1)
        ;;
    libopenmpt=*)
        (cd "$2" && "$3/configure" --host=$mingw --prefix="$prefix" CC=$mingw-gcc-posix \
            CXX=$mingw-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 "${openmpt_configure_options[@]}" >configure.log 2>&1 &&
            make -j"$jobs" >make.log 2>&1 && make install >>make.log 2>&1)
        ;;
    libjpeg-turbo=*)
        cmake -S "$3" -B "$2" -G Ninja "${jpeg_cmake_options[@]}" -DCMAKE_SYSTEM_NAME=Windows \
            -DCMAKE_SYSTEM_PROCESSOR=AMD64 -DCMAKE_C_COMPILER=$mingw-gcc-posix \
            -DCMAKE_RC_COMPILER=$mingw-windres -DWITH_SIMD=0 \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" >"$2/configure.log" 2>&1
        cmake --build "$2" -j"$jobs" >"$2/make.log" 2>&1
        cmake --install "$2" >>"$2/make.log" 2>&1
        ;;
    libsdl2=*)
        (cd "$2" && "$3/configure" --host=$mingw --prefix="$prefix" CC=$mingw-gcc-posix \
            --enable-shared --disable-static >configure.log 2>&1 &&
            make -j"$jobs" >make.log 2>&1 && make install >>make.log 2>&1)
        ;;
    zlib=*)
        # The library alone: its sources compiled and archived, no makefile needed.
        (cd "$2" && for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
            inflate inftrees trees uncompr zutil; do
            $mingw-gcc-posix -O2 -c "$3/$c.c" -o "$c.o" || exit 1
        done >make.log 2>&1 && $mingw-ar rcs libz.a ./*.o &&
            mkdir -p "$prefix/lib" "$prefix/include" && cp libz.a "$prefix/lib/" &&
            cp "$3/zlib.h" "$3/zconf.h" "$prefix/include/")
        ;;
    esac
}

# The key of the stamps: every flag and step of this target's builds. Paths stay out of it, so that
# every clone on the machine computes the same key. Comments are not part of a function's text.
stamp_text=$(declare -f "build_$target" && declare -p web_openmpt_flags openmpt_configure_options \
    jpeg_cmake_options xiph_configure_options)
stamp_key=$(echo "$stamp_text" | sha256sum | cut -c1-16)

if all_built_in "$prefix"; then
    echo "$target libraries up to date in $prefix"
    exit 0
fi

# A finished set is also kept in the user's cache, so that a new clone on the same machine copies
# it in seconds instead of building it again (TVK_LIBS_CACHE= turns this off). The stamps are the
# cache's key: a cache that holds more of the list's stamps than this folder is copied in, and only
# the libraries without a stamp are then built. Builds in several clones share the cache: a lock
# keeps a copy from reading a set while another one replaces it, and a set is replaced by renaming
# a finished copy into place, so that a build that dies halfway leaves the old set whole.
user_cache=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
cache=${TVK_LIBS_CACHE-${user_cache:+$user_cache/tvkwin/libs}}

# Replaces folder $2 by a copy of $1 with $3's files (if any) below it: copied under a temporary name
# beside $2, then renamed into place.
folder_replace() {
    local from=$1 to=$2 keep=${3:-} fresh="$2.new.$$" old="$2.old.$$"
    rm -rf "$fresh" "$old"
    mkdir -p "$fresh"
    if [ -n "$keep" ] && [ -d "$keep" ]; then cp -a "$keep/." "$fresh/"; fi
    cp -a "$from/." "$fresh/" || { rm -rf "$fresh"; return 1; }
    if [ -e "$to" ]; then mv -T "$to" "$old"; fi
    mv -T "$fresh" "$to"
    rm -rf "$old"
}

# Runs a command holding the cache's lock for this target: shared to read, exclusive to write.
cache_locked() {
    local mode=$1
    shift
    mkdir -p "$cache"
    (
        flock "$mode" 7
        "$@"
    ) 7>"$cache/.lock-$target"
}

if [ -n "$cache" ] && [ -d "$cache/$target" ]; then
    if [ "$(cache_locked -s stamps_in "$cache/$target")" -gt "$(stamps_in "$prefix")" ]; then
        cache_locked -s folder_replace "$cache/$target" "$prefix" "$prefix"
        echo "$target libraries copied from $cache/$target"
        if all_built_in "$prefix"; then
            exit 0
        fi
    fi
fi

fetch_sources
mkdir -p "$prefix" "$work"
for p in $packages; do
    stamp=$(stamp_of "$p")
    [ -e "$stamp" ] && continue
    dir=$work/${p%%=*}
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "building ${p%%=*} for $target"
    start=$(date +%s)
    if ! "build_$target" "$p" "$dir" "$(source_dir "$p")"; then
        echo "build-libs: building ${p%%=*} for $target failed; logs in $dir" >&2
        tail -n 20 "$dir"/*.log >&2 || true
        exit 1
    fi
    echo "built ${p%%=*} for $target in $(($(date +%s) - start)) s"
    echo "$stamp_text" >"$stamp"
done
if [ -n "$cache" ]; then
    cache_locked -x folder_replace "$prefix" "$cache/$target"
fi
echo "$target libraries ready in $prefix"

#!/bin/sh
# Lists, and fails on, includes of platform libraries or the operating system's headers from the
# show's own code and the sound library, of the platform's backend table, system calls and shared
# records from outside platform/ and its tests, of the x86 intrinsic headers anywhere but the one
# header that chooses the vector path, and unqualified math functions in the show's code.
cd "$1" || exit 2
status=0

# The show's code (player/, part1/, host/, the page's web/) and the sound library include, from
# outside the tree, the C and C++ standard headers below and nothing else: whatever is not on the
# list (SDL2, libopenmpt, emscripten, POSIX and Linux headers such as unistd.h, dirent.h,
# pthread.h and sys/*, windows.h and every other Windows header) is the platform layer's alone.
# The signals, standard as they are, are caught by platform/ too. Beside these the sound library
# decodes with libogg and libvorbis, and the picture loader alone reads JPEG with libjpeg.
standard="algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
  exception execution expected filesystem format forward_list fstream functional future generator
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map mdspan
  memory memory_resource mutex new numbers numeric optional ostream print queue random ranges ratio
  regex scoped_allocator semaphore set shared_mutex source_location span spanstream sstream stack
  stacktrace stdexcept stdfloat stop_token streambuf string string_view strstream syncstream
  system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  valarray variant vector version
  assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
  setjmp.h stdalign.h stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h tgmath.h time.h
  uchar.h wchar.h wctype.h"
# Each quoted include names a file of the tree, from the top or beside the including file: a
# library's header cannot come in by quotes either.
# shellcheck disable=SC2046
if ! find player part1 host soundlib web \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | LC_ALL=C sort |
    xargs awk -v standard="$standard" '
    BEGIN { n = split(standard, names); for (i = 1; i <= n; i++) allowed[names[i]] = 1; failed = 0 }
    /^[[:space:]]*#[[:space:]]*include/ {
        line = $0
        sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", line)
        where = FILENAME ":" FNR ": " $0
        if (line ~ /^</) {
            name = substr(line, 2, index(line, ">") - 2)
            ok = name in allowed
            if (FILENAME ~ /^soundlib\// && name ~ /^(ogg|vorbis)\//) ok = 1
            if (FILENAME == "player/resources/texture.cpp" && (name == "jpeglib.h" || name == "jerror.h")) ok = 1
            if (!ok) {
                print where
                print FILENAME " includes <" name ">: only platform/ reaches the system and its libraries"
                failed = 1
            }
        } else if (line ~ /^"/) {
            name = substr(line, 2)
            name = substr(name, 1, index(name, "\"") - 1)
            folder = FILENAME
            sub(/[^\/]*$/, "", folder)
            if ((getline ignored < name) < 0 && (getline ignored < (folder name)) < 0) {
                print where
                print FILENAME " includes \"" name "\", which is no file of the tree"
                failed = 1
            }
            close(name)
            close(folder name)
        } else {
            print where
            print FILENAME " includes by a macro: the header cannot be checked"
            failed = 1
        }
    }
    END { exit failed }'; then
    status=1
fi
for file in $(find player part1 host soundlib content bench fuzz tests web -name '*.cpp' -o -name '*.h' -o -name '*.c'); do
    # The platform's own tests may check its backend table.
    [ "$file" != "${file#tests/platform/}" ] && continue
    if grep -n -E '#[[:space:]]*include[[:space:]]*[<"]platform/(backend|os|platform_internal)\.h' "$file"; then
        echo "$file includes the platform's own inside: only platform/ and its tests may"
        status=1
    fi
done
for file in $(find platform player part1 host soundlib content bench fuzz tests web -name '*.cpp' -o -name '*.h' -o -name '*.c'); do
    [ "$file" = platform/simd.h ] && continue
    if grep -n -E '#[[:space:]]*include[[:space:]]*[<"]([a-z]*intrin\.h|simde/)' "$file"; then
        echo "$file includes vector intrinsics: only platform/simd.h may"
        status=1
    fi
done
# The show's sines and powers are taken in double through std::: a float variant (sinf, powf) or
# an unqualified call on a float (another overload in another library) could change a frame.
for file in $(find player part1 -name '*.cpp' -o -name '*.h'); do
    calls=$(grep -n -E '(^|[^:_[:alnum:].>])(a?sin|a?cos|a?tan|atan2|pow|exp2?|log(2|10)?|hypot|cbrt)[fl]?\(' "$file" |
        grep -v -E '^[0-9]+:[[:space:]]*//')
    if [ -n "$calls" ]; then
        echo "$calls"
        echo "$file calls a math function without std::"
        status=1
    fi
done
exit $status

#!/bin/sh
# Lists, and fails on, includes of platform libraries or the operating system's headers from the
# show's own code and the sound library, of the platform's backend table, system calls and shared
# records from outside platform/ and its tests, of the x86 intrinsic headers anywhere but the one
# header that chooses the vector path, and unqualified math functions in the show's code.
cd "$1" || exit 2
status=0
for file in $(find player part1 host -name '*.cpp' -o -name '*.h'); do
    if grep -n -E '#[[:space:]]*include[[:space:]]*[<"](SDL|libopenmpt/)' "$file"; then
        echo "$file includes SDL2 or libopenmpt: only platform/ and soundlib/ may"
        status=1
    fi
    if [ "$file" != player/resources/texture.cpp ] && grep -n -E '#[[:space:]]*include[[:space:]]*[<"]jpeglib\.h' "$file"; then
        echo "$file includes libjpeg: only the picture loader may"
        status=1
    fi
done
# The operating system is reached through platform/ alone.
for file in $(find player part1 host soundlib -name '*.cpp' -o -name '*.h'); do
    if grep -n -E '#[[:space:]]*include[[:space:]]*<(csignal|signal\.h|unistd\.h|windows\.h|fcntl\.h|io\.h|direct\.h|dlfcn\.h|spawn\.h|strings\.h|sys/)' "$file"; then
        echo "$file includes a header of the operating system: only platform/ may"
        status=1
    fi
done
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

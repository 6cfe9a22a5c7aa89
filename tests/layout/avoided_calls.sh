#!/bin/sh
# Lists, and fails on, the calls the programs and tools do without, each with what they use
# instead (HACKING.md's house style). Tests may start shells and fixed buffers of their own.
cd "$1" || exit 2
status=0
check() { # pattern, what to use instead
    found=$(find platform player part1 host soundlib content web -name '*.cpp' -o -name '*.h' -o -name '*.c' |
        xargs grep -n -E "$1" | grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//')
    if [ -n "$found" ]; then
        echo "$found"
        echo "  instead: $2"
        status=1
    fi
}
check '(^|[^_[:alnum:]])(std::)?(system|popen)\(' 'child_start (platform/process.h), which starts a program without a shell'
check '(posix_spawnp|execlp|execvp|execvpe)\(' 'child_start (platform/process.h), which starts a program by its full path in an absolute folder of PATH'
check '__int128' 'ticks_rescale (platform/clock.h), exact without a wider type'
check '(str|strn|_str|_strn)i?casecmp\(|_stricmp\(' 'an ASCII fold of our own (names_equal in player/resources/names.h)'
check 'char[[:space:]]+[[:alnum:]_]+\[(4096|PATH_MAX|MAX_PATH)' 'std::string for paths (platform/folders.h)'
# Names are UTF-8 inside the programs: only the system's own pieces of platform/ hand one to the
# system, which on Windows takes it in the wide form.
found=$(find platform player part1 host soundlib content/pack -name '*.cpp' -o -name '*.h' |
    grep -v -E '_(posix|win32)\.cpp$' |
    xargs grep -n -E '(^|[^_[:alnum:]:.>])(std::|::)?(fopen|freopen|remove|rename|unlink|stat|opendir|mkdir|rmdir|_?open)\(' |
    grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$found" ]; then
    echo "$found"
    echo "  instead: file_open_read, file_remove, file_is_regular, file_create_new (platform/files.h)"
    status=1
fi
exit $status

// Fuzzes the archive: the input is written as an archive file, opened, and every member opened and read.
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

#include "fuzz/scratch.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

jmp_buf fatal_return;
void fatal_hook(const char*) {
    longjmp(fatal_return, 1);
}

char archive_path[64];

void member_exercise(const char* name) {
    // Names with a folder in them would read files of this machine instead of members.
    MemberFile file = strchr(name, '/') ? pak_member_open(name) : member_open(name);
    uint8_t buffer[64];
    member_seek(&file, 0, 2);
    int32_t size = member_tell(&file);
    member_seek(&file, size / 2, 0);
    while (member_read(&file, buffer, sizeof buffer) > 0) {
    }
    member_seek(&file, -3, 2);
    for (int i = 0; i < 5; ++i) member_getc(&file);
    member_close(&file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int fd =
        (scratch_path(archive_path, sizeof archive_path, "fuzz_pak_XXXXXX"), mkstemp(archive_path));
    static int cleanup = atexit([] { unlink(archive_path); });
    (void)cleanup;
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) abort();

    fatal_error_set_hook(fatal_hook);
    volatile int32_t next = 0;
    if (setjmp(fatal_return) == 0)
        pak_open(archive_path);
    else
        return 0;
    // A fatal error in one member goes on with the next.
    setjmp(fatal_return);
    while (next < pak_entry_count() && next < 64) {
        const PakEntry& entry = pak_entries()[next];
        next = next + 1;
        if (entry.size <= (1u << 20)) member_exercise(entry.name);
    }
    return 0;
}

// Fuzzes the picture loader: the input is a file on disk that texture_load decodes.
#include "player/resources/texture.h"
#include "player/runtime/startup.h"

#include "fuzz/scratch.h"

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

jmp_buf fatal_return;
void fatal_hook(const char*) {
    longjmp(fatal_return, 1);
}

char picture_path[64];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int fd =
        (scratch_path(picture_path, sizeof picture_path, "fuzz_texture_XXXXXX"), mkstemp(picture_path));
    static int cleanup = atexit([] { unlink(picture_path); });
    (void)cleanup;
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) abort();

    fatal_error_set_hook(fatal_hook);
    if (setjmp(fatal_return) != 0) return 0;
    int32_t width = 0, height = 0;
    uint32_t* texture = texture_load(picture_path, &width, &height);
    // Every pixel was written: reading them all makes the sanitizers check the whole block.
    uint32_t top = 0;
    for (int64_t i = 0; i < int64_t(width) * height; ++i) top |= texture[i];
    if (top >> 24) abort(); // the top byte of a pixel is always 0
    free(texture);          // Textures are never freed in the show; here they would pile up
    return 0;
}

// The program's folder as SDL finds it on each system, and the viewer's folder: the working
// folder when it is writable (a run folder, a terminal's folder), else one under the XDG data home.
#include "platform/os.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

bool os_program_folder(char* out, size_t out_size) {
#ifdef __EMSCRIPTEN__
    (void)out;
    (void)out_size;
    return false;
#else
    char* base = SDL_GetBasePath();
    if (!base) return false;
    const size_t length = strlen(base);
    const bool fits = length > 0 && length < out_size;
    if (fits) memcpy(out, base, length + 1);
    SDL_free(base);
    return fits;
#endif
}

int os_folder_create(const char* path) {
    return mkdir(path, 0755) == 0 ? 0 : errno;
}

int os_folder_remove(const char* path) {
    return rmdir(path) == 0 ? 0 : errno;
}

namespace {

// Makes every missing folder of path; true when it ends as a writable folder.
bool folder_make(char* path) {
    for (char* slash = strchr(path + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
        *slash = 0;
        os_folder_create(path);
        *slash = '/';
    }
    os_folder_create(path);
    return folder_write_probe(path) == 0;
}

} // namespace

void os_output_folder(char* out, size_t out_size) {
    out[0] = 0;
    if (folder_write_probe(".") == 0) return;
    const char* data_home = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    char folder[4096];
    int written = -1;
    // The XDG rules ignore a relative data home.
    if (data_home && data_home[0] == '/') {
        written = snprintf(folder, sizeof folder, "%s/tvkwin", data_home);
    } else if (home && home[0] == '/') {
        written = snprintf(folder, sizeof folder, "%s/.local/share/tvkwin", home);
    }
    if (written <= 0 || size_t(written) + 2 > sizeof folder || size_t(written) + 2 > out_size) return;
    if (!folder_make(folder)) return;
    static bool told;
    if (!told) fprintf(stderr, "the working folder is read-only: screenshots and log.txt go to %s\n", folder);
    told = true;
    snprintf(out, out_size, "%s/", folder);
}

std::FILE* os_file_create_new(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(path);
        errno = error;
    }
    return file;
}

int os_file_rename_over(const char* from, const char* to) {
    return rename(from, to) == 0 ? 0 : errno;
}

uint32_t os_process_id() {
    return uint32_t(getpid());
}

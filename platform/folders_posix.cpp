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

bool os_program_folder(std::string* out) {
#ifdef __EMSCRIPTEN__
    (void)out;
    return false;
#else
    char* base = SDL_GetBasePath();
    if (!base) return false;
    *out = base;
    SDL_free(base);
    return !out->empty();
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
bool folder_make(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        os_folder_create(path.substr(0, slash).c_str());
    os_folder_create(path.c_str());
    return folder_write_probe(path.c_str()) == 0;
}

} // namespace

std::string os_output_folder() {
    if (folder_write_probe(".") == 0) return "";
    const char* data_home = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    std::string folder;
    // The XDG rules ignore a relative data home.
    if (data_home && data_home[0] == '/')
        folder = std::string(data_home) + "/tvkwin";
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/share/tvkwin";
    if (folder.empty() || !folder_make(folder)) return "";
    static bool told;
    if (!told)
        fprintf(stderr, "the working folder is read-only: screenshots and log.txt go to %s\n",
                folder.c_str());
    told = true;
    return folder + "/";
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

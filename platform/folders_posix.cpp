// The program's folder as SDL finds it on each system, the viewer's folders (the working folder when
// it is writable and not the home folder, else the XDG pictures folder and state home), and files
// replaced whole.
#include "platform/files.h"
#include "platform/os.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Makes every missing folder of path, 0700 as the XDG rules ask of what is made under their homes;
// true when it ends as a writable folder.
bool folder_make(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    return folder_write_probe(path.c_str()) == 0;
}

// An XDG variable's folder; the XDG rules ignore a relative one.
std::string absolute_variable(const char* name) {
    const char* value = getenv(name);
    return value && value[0] == '/' ? value : "";
}

// The pictures folder: $XDG_PICTURES_DIR, else its line of user-dirs.dirs
// (XDG_PICTURES_DIR="$HOME/Pictures"), else ~/Pictures.
std::string pictures_folder(const std::string& home) {
    std::string folder = absolute_variable("XDG_PICTURES_DIR");
    if (!folder.empty()) return folder;
    const std::string config = absolute_variable("XDG_CONFIG_HOME");
    const std::string dirs = (config.empty() ? home + "/.config" : config) + "/user-dirs.dirs";
    if (std::FILE* file = std::fopen(dirs.c_str(), "r")) {
        char line[1024];
        const char* key = "XDG_PICTURES_DIR=\"";
        while (std::fgets(line, sizeof line, file)) {
            if (strncmp(line, key, strlen(key)) != 0) continue;
            std::string value = line + strlen(key);
            value = value.substr(0, value.find('"'));
            if (value.compare(0, 6, "$HOME/") == 0) value = home + value.substr(5);
            if (value[0] == '/') folder = value;
        }
        std::fclose(file);
    }
    return folder.empty() ? home + "/Pictures" : folder;
}

// Whether the working folder is the home folder.
bool working_folder_is_home(const std::string& home) {
    struct stat working {};
    struct stat own {};
    return !home.empty() && stat(".", &working) == 0 && stat(home.c_str(), &own) == 0 &&
           working.st_dev == own.st_dev && working.st_ino == own.st_ino;
}

} // namespace

std::string os_output_folder(ViewerFile kind) {
    const std::string home = absolute_variable("HOME");
    const bool home_is_working = working_folder_is_home(home);
    if (!home_is_working && folder_write_probe(".") == 0) return "";
    std::string folder;
    if (kind == ViewerFile::picture && !home.empty()) {
        folder = pictures_folder(home) + "/tvkwin";
    } else if (kind == ViewerFile::log) {
        folder = absolute_variable("XDG_STATE_HOME");
        if (folder.empty() && !home.empty()) folder = home + "/.local/state";
        if (!folder.empty()) folder += "/tvkwin";
    }
    if (folder.empty() || !folder_make(folder)) return "";
    static bool told[2];
    if (!told[int(kind)])
        fprintf(stderr, "the working folder is %s: %s goes to %s\n",
                home_is_working ? "the home folder" : "read-only",
                kind == ViewerFile::picture ? "a screenshot" : "log.txt", folder.c_str());
    told[int(kind)] = true;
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

int os_file_replace(const char* path, const void* bytes, size_t size) {
#ifdef __EMSCRIPTEN__
    return file_replace_by_rename(path, bytes, size);
#else
    // Written into a file without a name, which only a whole write links in beside path: a run
    // killed while writing leaves nothing. Without unnamed files (or /proc to link one), by name.
    const char* slash = strrchr(path, '/');
    const std::string folder = slash ? std::string(path, size_t(slash - path) + 1) : ".";
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return file_replace_by_rename(path, bytes, size);
    int error = 0;
    for (size_t done = 0; done < size && error == 0;) {
        const ssize_t n = write(fd, static_cast<const char*>(bytes) + done, size - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::string fresh;
    for (uint32_t n = 0; error == 0 && fresh.empty() && n < 1000; ++n) {
        fresh = std::string(path) + "." + std::to_string(getpid()) + "-" + std::to_string(n);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        fresh.clear();
        if (errno == ENOENT) {
            close(fd);
            return file_replace_by_rename(path, bytes, size);
        }
        if (errno != EEXIST) error = errno;
    }
    if (error == 0 && fresh.empty()) error = EEXIST;
    close(fd);
    if (error == 0 && rename(fresh.c_str(), path) != 0) {
        error = errno;
        unlink(fresh.c_str());
    }
    return error;
#endif
}

uint32_t os_process_id() {
    return uint32_t(getpid());
}

// Files through the system's own calls: exclusive creation, replacement by rename, reading.
#include "platform/files.h"

#include "platform/os.h"

#include <cerrno>
#include <cstdio>

// The exclusive creation is left to os_file_create_new: on POSIX systems it refuses any name that
// exists, and it does not follow a symbolic link at path.
std::FILE* file_create_new(const char* path) {
    return os_file_create_new(path);
}

// Tries path.PID-0, path.PID-1 and so on up to path.PID-999. For example, process 42 writing
// "out.png" tries "out.png.42-0" first. A name already taken (EEXIST) moves on to the next one,
// and any other failure stops at once.
std::FILE* file_create_unique(const std::string& path, std::string* unique) {
    // Another run, or a name planted to be guessed, only moves the count on.
    for (uint32_t n = 0; n < 1000; ++n) {
        *unique = path + "." + std::to_string(os_process_id()) + "-" + std::to_string(n);
        if (std::FILE* file = os_file_create_new(unique->c_str())) return file;
        if (errno != EEXIST) return nullptr;
    }
    // When all 1000 names are taken, errno is still EEXIST from the last try.
    return nullptr;
}

int file_replace(const char* path, const void* bytes, size_t size) {
    return os_file_replace(path, bytes, size);
}

int file_replace_by_rename(const char* path, const void* bytes, size_t size) {
    std::string fresh;
    std::FILE* file = file_create_unique(path, &fresh);
    if (!file) return errno;
    // The first failure is the one reported: a close error counts only when the write succeeded,
    // and the rename runs only when both did.
    int error = std::fwrite(bytes, 1, size, file) == size ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0) error = os_file_rename_over(fresh.c_str(), path);
    // On any failure the ".PID-N" file is removed, so nothing is left beside path.
    if (error != 0) os_file_remove(fresh.c_str());
    return error;
}

std::FILE* file_open_read(const char* path) {
    return os_file_open_read(path);
}

int file_remove(const char* path) {
    return os_file_remove(path);
}

bool file_is_regular(const char* path) {
    return os_path_kind(path) == PathKind::file;
}

// New files only: exclusive creation through the system's own call, and replacement by rename.
#include "platform/files.h"

#include "platform/os.h"

#include <cerrno>
#include <cstdio>

std::FILE* file_create_new(const char* path) {
    return os_file_create_new(path);
}

std::FILE* file_create_unique(const char* path, char* unique, size_t unique_size) {
    // Another run, or a name planted to be guessed, only moves the count on.
    for (uint32_t n = 0; n < 1000; ++n) {
        const int written = std::snprintf(unique, unique_size, "%s.%u-%u", path, os_process_id(), n);
        if (written <= 0 || size_t(written) >= unique_size) break;
        if (std::FILE* file = os_file_create_new(unique)) return file;
        if (errno != EEXIST) break;
    }
    if (unique_size > 0) unique[0] = 0;
    return nullptr;
}

int file_replace(const char* path, const void* bytes, size_t size) {
    char fresh[4200];
    std::FILE* file = file_create_unique(path, fresh, sizeof fresh);
    if (!file) return errno ? errno : ENAMETOOLONG;
    int error = std::fwrite(bytes, 1, size, file) == size ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0) error = os_file_rename_over(fresh, path);
    if (error != 0) std::remove(fresh);
    return error;
}

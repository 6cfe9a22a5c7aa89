// Reading, removing and looking at files by their names as they are.
#include "platform/os.h"

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>

std::FILE* os_file_open_read(const char* path) {
    return std::fopen(path, "rb");
}

int os_file_remove(const char* path) {
    return std::remove(path) == 0 ? 0 : errno;
}

// stat follows symbolic links, so a link to a plain file counts as a file, and a link to nowhere
// counts as missing.
PathKind os_path_kind(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0) return PathKind::missing;
    if (S_ISREG(status.st_mode)) return PathKind::file;
    return S_ISDIR(status.st_mode) ? PathKind::folder : PathKind::other;
}

std::vector<std::string> os_folder_names(const char* path) {
    std::vector<std::string> names;
    DIR* folder = opendir(path);
    // A folder that cannot be opened gives an empty list, just as an empty folder does.
    if (!folder) return names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // Names come in the order readdir gives them; they are not sorted.
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    return names;
}

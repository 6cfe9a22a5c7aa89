// The search for data files and the folder for the viewer's files.
#include "platform/folders.h"

#include "platform/os.h"

#include <cstdio>

#include <sys/stat.h>

namespace {

bool file_exists(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool program_file_find(const char* name, char* out, size_t out_size) {
    char folder[4096];
    if (!os_program_folder(folder, sizeof folder)) return false;
    const int written = snprintf(out, out_size, "%s%s", folder, name);
    if (written > 0 && size_t(written) < out_size && file_exists(out)) return true;
#ifdef TVK_DATA_FROM_PROGRAM
    const int installed = snprintf(out, out_size, "%s%s/%s", folder, TVK_DATA_FROM_PROGRAM, name);
    if (installed > 0 && size_t(installed) < out_size && file_exists(out)) return true;
#endif
    return false;
}

bool data_file_find(const char* name, char* out, size_t out_size) {
    if (!file_exists(name) && program_file_find(name, out, out_size)) return true;
    snprintf(out, out_size, "%s", name);
    return file_exists(name);
}

bool output_path(const char* name, char* out, size_t out_size) {
    char folder[4096];
    os_output_folder(folder, sizeof folder);
    const int written = snprintf(out, out_size, "%s%s", folder, name);
    return written > 0 && size_t(written) < out_size;
}

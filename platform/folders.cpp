// The search for data files and the folder for the viewer's files.
#include "platform/folders.h"

#include "platform/os.h"
#include "platform/system.h"

#include <cstdio>

bool program_file_find(const char* name, char* out, size_t out_size) {
    char folder[4096];
    if (!os_program_folder(folder, sizeof folder)) return false;
    const int written = snprintf(out, out_size, "%s%s", folder, name);
    if (written > 0 && size_t(written) < out_size && file_is_regular(out)) return true;
#ifdef TVK_DATA_FROM_PROGRAM
    const int installed = snprintf(out, out_size, "%s%s/%s", folder, TVK_DATA_FROM_PROGRAM, name);
    if (installed > 0 && size_t(installed) < out_size && file_is_regular(out)) return true;
#endif
    return false;
}

bool data_file_find(const char* name, char* out, size_t out_size) {
    if (!file_is_regular(name) && program_file_find(name, out, out_size)) return true;
    snprintf(out, out_size, "%s", name);
    return file_is_regular(name);
}

bool output_path(const char* name, char* out, size_t out_size) {
    char folder[4096];
    os_output_folder(folder, sizeof folder);
    const int written = snprintf(out, out_size, "%s%s", folder, name);
    return written > 0 && size_t(written) < out_size;
}

// The program's folder from the Windows loader; the viewer's files stay in the working folder, as
// an unzipped folder keeps everything it writes beside the programs.
#include "platform/os.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include <direct.h>

bool os_program_folder(char* out, size_t out_size) {
    const DWORD length = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(out_size));
    if (length == 0 || length >= out_size) return false;
    char* slash = strrchr(out, '\\');
    if (!slash) return false;
    slash[1] = 0;
    return true;
}

// Narrow names in the ANSI code page, as fopen takes those of the files written inside.
int os_folder_create(const char* path) {
    return _mkdir(path) == 0 ? 0 : errno;
}

int os_folder_remove(const char* path) {
    return _rmdir(path) == 0 ? 0 : errno;
}

void os_output_folder(char* out, size_t out_size) {
    if (out_size > 0) out[0] = 0;
}

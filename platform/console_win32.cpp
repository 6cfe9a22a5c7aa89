// The programs are GUI programs, so that a double-click opens no console window beside the show;
// started from a command prompt they print into that prompt's console instead.
#include "platform/os.h"

#include <cstdio>

#include <windows.h>

namespace {

// A handle the program was given on purpose: a file, a pipe or a console.
bool handle_given(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

bool os_windows_file_names() {
    return true;
}

// Redirected streams (`player.exe > out.txt`, a pipe in a test) stay where they go; only the
// streams without a handle are pointed at the parent's console.
void os_console_join() {
    const bool out_given = handle_given(STD_OUTPUT_HANDLE);
    const bool error_given = handle_given(STD_ERROR_HANDLE);
    if ((out_given && error_given) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out_given) std::freopen("CONOUT$", "w", stdout);
    if (!error_given) std::freopen("CONOUT$", "w", stderr);
}

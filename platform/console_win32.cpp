// The programs are GUI programs, so that a double-click opens no console window beside the show;
// started from a command prompt they print into that prompt's console instead.
#include "platform/os.h"
#include "platform/wide_win32.h"

#include <cstdio>

#include <windows.h>

#include <shellapi.h>

namespace {

// A handle the program was given on purpose: a file, a pipe or a console.
bool handle_given(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Redirected streams (`player.exe > out.txt`, a pipe in a test) stay where they go; only the
// streams without a handle are pointed at the parent's console.
void console_join() {
    const bool out_given = handle_given(STD_OUTPUT_HANDLE);
    const bool error_given = handle_given(STD_ERROR_HANDLE);
    if ((out_given && error_given) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out_given) std::freopen("CONOUT$", "w", stdout);
    if (!error_given) std::freopen("CONOUT$", "w", stderr);
}

} // namespace

bool os_windows_file_names() {
    return true;
}

bool os_program_start(std::vector<std::string>* arguments) {
    // The working folder and PATH are never searched for a library, whether SDL2 asks the loader
    // for one or library_load does; the imports the program was linked with are settled already.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    console_join();
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return false;
    arguments->clear();
    for (int i = 0; i < count; ++i) arguments->push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return true;
}

bool os_stderr_is_terminal() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

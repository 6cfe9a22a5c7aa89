// The Windows shell, message box and environment.
#include "platform/os.h"
#include "platform/system.h"

#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

bool os_shell_open(const char* address) {
    // A result above 32 means the handler started.
    return reinterpret_cast<INT_PTR>(
               ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool os_message_box(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return true;
}

// The runtime library's copy of the environment, which getenv reads in every module of the process.
void environment_set(const char* name, const char* value) {
    _putenv_s(name, value);
}

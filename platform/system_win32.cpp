// The Windows shell, message box, environment and console events.
#include "platform/os.h"
#include "platform/system.h"

#include <csignal>
#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

bool os_shell_open(const char* address) {
    // A result above 32 means the handler started.
    return reinterpret_cast<INT_PTR>(
               ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

// Topmost, so that the box never opens underneath the show's topmost window.
bool os_message_box(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    return true;
}

// The runtime library's copy of the environment, which getenv reads in every module of the process.
void environment_set(const char* name, const char* value) {
    _putenv_s(name, value);
}

namespace {

volatile LONG caught_signal;

// Runs on a thread of its own that the console starts: it only notes the event, as a signal
// handler would, and the show's frame loop ends the show.
BOOL WINAPI console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        InterlockedCompareExchange(&caught_signal, SIGINT, 0);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        InterlockedCompareExchange(&caught_signal, SIGTERM, 0);
        // Returning would end the process at once; the show ends it itself within the grace period.
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void interrupts_catch(bool on) {
    if (on) InterlockedExchange(&caught_signal, 0);
    SetConsoleCtrlHandler(console_event, on ? TRUE : FALSE);
}

int interrupt_caught() {
    return static_cast<int>(InterlockedCompareExchange(&caught_signal, 0, 0));
}

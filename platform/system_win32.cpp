// The Windows message box, environment and console events.
#include "platform/os.h"
#include "platform/system.h"
#include "platform/wide_win32.h"

#include <atomic>
#include <csignal>

#include <windows.h>

// Topmost, so that the box never opens underneath the show's topmost window.
bool os_message_box(const char* text, const char* caption) {
    MessageBoxW(nullptr, wide_from_utf8(text).c_str(), wide_from_utf8(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    return true;
}

// The runtime library's copy of the environment, which getenv reads in every module of the process.
void environment_set(const char* name, const char* value) {
    _putenv_s(name, value);
}

namespace {

std::atomic<int> caught_signal;
std::atomic<bool> taken;

// Ends the process at once from the console's thread, as _exit does from a signal handler: every
// thread stops where it is and no library is told. ExitProcess would run the libraries' detach
// code with the other threads frozen wherever they were, a lock of the sound device held among them.
[[noreturn]] void process_end_now(int status) {
    TerminateProcess(GetCurrentProcess(), UINT(status));
    for (;;) Sleep(INFINITE);
}

// Runs on a thread of its own that the console starts for each event: it notes the event, as a
// signal handler would, and the show's frame loop ends the show. A second event ends the process
// at once; a first that no frame loop takes within 2 s (an error box, loading) ends it then.
BOOL WINAPI console_event(DWORD event) {
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT
                       : event == CTRL_CLOSE_EVENT                        ? SIGTERM
                                                                          : 0;
    if (!signal) return FALSE;
    int none = 0;
    if (!caught_signal.compare_exchange_strong(none, signal)) process_end_now(128 + signal);
    for (int waited = 0; waited < 2000 && !taken; waited += 50) Sleep(50);
    if (!taken) process_end_now(128 + signal);
    // Returning from a close would end the process at once; the show ends it itself within the
    // grace period.
    if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
    return TRUE;
}

} // namespace

// A console started with Ctrl-C ignored never calls the handler for it, so that choice stays.
void interrupts_catch(bool on) {
    if (on) {
        caught_signal = 0;
        taken = false;
    }
    SetConsoleCtrlHandler(console_event, on ? TRUE : FALSE);
}

int interrupt_caught() {
    return caught_signal.load();
}

void interrupt_take() {
    taken = true;
}

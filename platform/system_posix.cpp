// The POSIX shell (xdg-open in a detached process), environment and signals; no message box of the
// system's own.
#include "platform/os.h"
#include "platform/system.h"

#include <csignal>
#include <cstdlib>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

bool os_shell_open(const char* address) {
    // Two forks, so the opener is adopted by init and never waits as a zombie of the show.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            execlp("xdg-open", "xdg-open", address, static_cast<char*>(nullptr));
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

bool os_message_box(const char*, const char*) {
    return false;
}

void environment_set(const char* name, const char* value) {
    setenv(name, value, 1);
}

namespace {

volatile std::sig_atomic_t caught_signal;

// Only a note: everything else waits for the frame loop, where it is safe to do.
void interrupt_note(int signal) {
    if (!caught_signal) caught_signal = signal;
}

} // namespace

void interrupts_catch(bool on) {
    if (on) caught_signal = 0;
    struct sigaction action {};
    action.sa_handler = on ? interrupt_note : SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Interrupted calls restart: a write into ffmpeg's pipe is not cut short by the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int interrupt_caught() {
    return caught_signal;
}

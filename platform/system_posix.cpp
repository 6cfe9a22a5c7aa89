// The POSIX environment and signals; no message box of the system's own.
#include "platform/os.h"
#include "platform/system.h"

#include <atomic>
#include <iterator>
#include <csignal>
#include <cstdlib>

#include <signal.h>
#include <unistd.h>

bool os_message_box(const char*, const char*) {
    return false;
}

// An empty value removes the variable, as on Windows.
void environment_set(const char* name, const char* value) {
    if (*value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

namespace {

// Written by the handler on whichever thread the signal lands (an audio thread among them) and read
// by the frame loop: an atomic that needs no lock is safe in a handler.
std::atomic<int> caught_signal;
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int CAUGHT[] = {SIGINT, SIGTERM};
struct sigaction before[std::size(CAUGHT)]; // what each signal did before interrupts_catch(true)
struct sigaction alarm_before;              // and the alarm, which bounds the wait for the show to end
bool catching;

// The page has no signals, and no alarm to wait for.
void deadline_set(unsigned seconds) {
#ifdef __EMSCRIPTEN__
    (void)seconds;
#else
    alarm(seconds);
#endif
}

// A second signal ends the process at once; a first one is only noted, and the show ends itself at
// its next frame. Where no frame comes (an error box, loading), the alarm ends it 2 s later. The
// alarm is armed before the note can be seen, so the frame loop that takes the note (and cancels
// the alarm) always finds it armed: armed after, it would outlive the cancel and fire in teardown.
void interrupt_note(int signal) {
    deadline_set(2);
    int none = 0;
    if (!caught_signal.compare_exchange_strong(none, signal)) _exit(128 + signal);
}

void interrupt_overdue(int) {
    _exit(128 + caught_signal.load());
}

} // namespace

void interrupts_catch(bool on) {
    if (on == catching) {
        if (on) caught_signal = 0;
        return;
    }
    catching = on;
    if (!on) {
        // The signals first, so that no note arms the alarm once it is cancelled.
        for (size_t i = 0; i < std::size(CAUGHT); ++i) sigaction(CAUGHT[i], &before[i], nullptr);
        deadline_set(0);
        sigaction(SIGALRM, &alarm_before, nullptr);
        return;
    }
    caught_signal = 0;
    struct sigaction action {};
    // One note at a time, in the order they came: a second signal waits for the first's handler.
    sigemptyset(&action.sa_mask);
    for (int signal : CAUGHT) sigaddset(&action.sa_mask, signal);
    // Interrupted calls restart: a write into ffmpeg's pipe is not cut short by the signal.
    action.sa_flags = SA_RESTART;
    action.sa_handler = interrupt_overdue;
    sigaction(SIGALRM, &action, &alarm_before);
    action.sa_handler = interrupt_note;
    for (size_t i = 0; i < std::size(CAUGHT); ++i) {
        sigaction(CAUGHT[i], nullptr, &before[i]);
        // A signal the process was started ignoring (a job started with & from a script, nohup)
        // stays ignored, as the shell meant.
        if (before[i].sa_handler != SIG_IGN) sigaction(CAUGHT[i], &action, nullptr);
    }
}

int interrupt_caught() {
    return caught_signal.load();
}

void interrupt_take() {
    deadline_set(0);
}

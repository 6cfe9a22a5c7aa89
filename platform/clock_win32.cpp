// The Windows clocks: the performance counter, and Sleep at the timer's finest period.
#include "platform/os.h"

#include <windows.h>

int64_t os_counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t os_counter_frequency() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

void os_sleep(uint32_t milliseconds) {
    // The default timer period (about 15.6 ms) would stretch every short sleep of the frame pacing.
    static const bool fine_period = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fine_period;
    Sleep(milliseconds);
}

// The POSIX clocks: the monotonic clock in nanoseconds and nanosleep.
#include "platform/os.h"

#include <cerrno>
#include <ctime>

int64_t os_counter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t os_counter_frequency() {
    return 1000000000;
}

void os_sleep(uint32_t milliseconds) {
    timespec left{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

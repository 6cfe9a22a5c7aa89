// Clocks on the system's monotonic counter, or on a virtual counter that moves only on request.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/os.h"

#include <atomic>

namespace {

const int64_t start = os_counter();
std::atomic<bool> virtual_on{false};
std::atomic<uint64_t> virtual_us{0};

uint64_t real_us() {
    return backend().system.clock_us();
}

} // namespace

uint64_t ticks_rescale(uint64_t ticks, uint64_t from, uint64_t to) {
    return ticks / from * to + ticks % from * to / from;
}

// The machine's monotonic clock for the backends that use it: the system's performance counter.
uint64_t monotonic_us() {
    return ticks_rescale(uint64_t(os_counter() - start), uint64_t(os_counter_frequency()), 1000000);
}

void monotonic_sleep_us(uint64_t microseconds) {
    os_sleep(uint32_t((microseconds + 999) / 1000));
}

uint32_t clock_ms() {
    return uint32_t((virtual_on ? virtual_us.load() : real_us()) / 1000);
}

void clock_sleep(uint32_t milliseconds) {
    if (virtual_on)
        virtual_us += uint64_t(milliseconds) * 1000;
    else
        backend().system.sleep_us(uint64_t(milliseconds) * 1000);
}

int64_t perf_counter() {
    if (virtual_on) return int64_t(virtual_us.load()) * 1000;
    return int64_t(real_us()) * 1000;
}

int64_t perf_frequency() {
    return 1000000000;
}

void clock_use_virtual(bool on) {
    if (on && !virtual_on) virtual_us = 0;
    virtual_on = on;
}

bool clock_is_virtual() {
    return virtual_on;
}

void clock_advance(uint64_t microseconds) {
    virtual_us += microseconds;
}

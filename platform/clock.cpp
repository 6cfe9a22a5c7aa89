// Clocks on the machine's monotonic time, or on a virtual counter that moves only on request.
#include "platform/clock.h"

#include "platform/backend.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> virtual_on{false};
std::atomic<uint64_t> virtual_us{0};

uint64_t real_us() {
    return backend().clock_us();
}

} // namespace

uint64_t monotonic_us() {
    static const auto start = std::chrono::steady_clock::now();
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

void monotonic_sleep_us(uint64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

uint32_t clock_ms() {
    return uint32_t((virtual_on ? virtual_us.load() : real_us()) / 1000);
}

void clock_sleep(uint32_t milliseconds) {
    if (virtual_on)
        virtual_us += uint64_t(milliseconds) * 1000;
    else
        backend().sleep_us(uint64_t(milliseconds) * 1000);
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

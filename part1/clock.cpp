// The plug-in's millisecond clock: each call adds the counter's advance since the last call.
#include "part1/clock.h"

#include "platform/clock.h"

namespace part1 {

namespace {

int64_t last_count;
double seconds;

} // namespace

int32_t clock_ms() {
    int64_t now = perf_counter();
    int64_t frequency = perf_frequency();
    int64_t delta = now - last_count;
    last_count = now;
    seconds = seconds + double(delta) / double(frequency);
    return int32_t(uint32_t(uint64_t(int64_t(seconds * 1000.0))));
}

} // namespace part1

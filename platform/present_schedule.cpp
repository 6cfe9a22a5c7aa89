// Presents on a schedule of the display's refresh.
#include "platform/present_schedule.h"

namespace {

// How late a present may come before the schedule gives up the presents it missed.
constexpr std::chrono::milliseconds STALL{100};

} // namespace

std::chrono::nanoseconds refresh_period(int32_t refresh_hz) {
    return std::chrono::nanoseconds(1000000000 / (refresh_hz > 0 ? refresh_hz : 60));
}

std::chrono::steady_clock::time_point
schedule_advance(PresentSchedule* schedule, std::chrono::steady_clock::time_point now, int32_t refresh_hz) {
    schedule->next += refresh_period(refresh_hz);
    if (now - schedule->next > STALL) schedule->next = now;
    return schedule->next > now ? schedule->next : now;
}

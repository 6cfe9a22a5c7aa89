// The pace of presents that nothing else paces (a renderer that cannot wait for the screen's
// refresh): each is due one refresh period after the one before, which gives the refresh rate on
// average whatever a present costs (presents that came late, as when the machine is busy, are made
// up by the next ones); after a stall the schedule starts again from now instead of hurrying to
// catch up.
#pragma once

#include <chrono>
#include <cstdint>

struct PresentSchedule {
    std::chrono::steady_clock::time_point next; // when the present after the last one is due
};

// One refresh at the display's rate in Hz; 60 Hz where the display does not say (0 or less).
std::chrono::nanoseconds refresh_period(int32_t refresh_hz);

// Takes a present made at now into the schedule of a display refreshing at refresh_hz; returns
// when the next present may go (now or later).
std::chrono::steady_clock::time_point
schedule_advance(PresentSchedule* schedule, std::chrono::steady_clock::time_point now, int32_t refresh_hz);

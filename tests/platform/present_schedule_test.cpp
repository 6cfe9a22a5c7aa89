// The pace of presents nothing else paces, on a clock the test moves: the display's own refresh
// rate on average whatever a present costs (60 Hz when the display does not say), and no burst
// after a stall.
#include "platform/present_schedule.h"

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// Presents for a second of the display refreshing at refresh_hz, each costing `cost` (and waiting
// for its turn when it came early); how many there were.
int32_t presents_in_a_second(PresentSchedule* schedule, Clock::time_point* now, int32_t refresh_hz,
                             microseconds cost) {
    const Clock::time_point end = *now + std::chrono::seconds(1);
    int32_t presents = 0;
    while (*now < end) {
        *now += cost;
        ++presents;
        *now = std::max(*now, schedule_advance(schedule, *now, refresh_hz));
    }
    return presents;
}

TEST(PresentSchedule, KeepsTheDisplaysRateWhateverAPresentCosts) {
    struct Case {
        int32_t refresh_hz;
        microseconds cost;
        int32_t expected;
    };
    // A display that does not say its rate is taken for 60 Hz.
    for (const Case& c : {Case{144, microseconds(100), 144}, Case{144, microseconds(6000), 144},
                          Case{60, microseconds(2000), 60}, Case{0, microseconds(2000), 60},
                          Case{75, microseconds(13000), 75}}) {
        PresentSchedule schedule{};
        Clock::time_point now{std::chrono::hours(1)};
        presents_in_a_second(&schedule, &now, c.refresh_hz, c.cost); // the schedule settles
        const int32_t presents = presents_in_a_second(&schedule, &now, c.refresh_hz, c.cost);
        EXPECT_NEAR(presents, c.expected, 1)
            << c.refresh_hz << " Hz, presents of " << c.cost.count() << " us";
    }
}

TEST(PresentSchedule, MakesUpLatePresentsButNotAStall) {
    PresentSchedule schedule{};
    Clock::time_point now{std::chrono::hours(1)};
    presents_in_a_second(&schedule, &now, 144, microseconds(100));
    // One present 20 ms late at 144 Hz: the next ones go at once until the schedule is caught up.
    now += std::chrono::milliseconds(20);
    EXPECT_EQ(schedule_advance(&schedule, now, 144), now);
    // Half a second without presents: the schedule starts again from now, one period at a time.
    now += std::chrono::milliseconds(500);
    schedule_advance(&schedule, now, 144);
    EXPECT_EQ(schedule_advance(&schedule, now, 144) - now, refresh_period(144));
}

} // namespace

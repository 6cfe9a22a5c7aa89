// The stretch runner: end tests, begin and end actions, one frame at least.
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"
#include "player/runtime/stretch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is traced through stretch_end_met. The position test compares order first, then row:
// end 1:0 is met at 1:5 and 2:0 but not at 0:63. The order test ignores the row, so order 0xFFFF
// also meets end order 2. The row test is not met at 2:42 for end row 43, even though order 2 is
// later.
TEST(EndTests, PositionOrderAndRow) {
    const struct {
        EndTest test;
        uint32_t end_order, end_row, order, row;
        bool met;
    } cases[] = {
        {EndTest::position, 1, 0, 1, 0, true},      {EndTest::position, 1, 0, 0, 63, false},
        {EndTest::position, 1, 0, 1, 5, true},      {EndTest::position, 1, 0, 2, 0, true}, // a later position
        {EndTest::position, 16, 30, 16, 29, false}, {EndTest::order, 2, 0, 1, 63, false},
        {EndTest::order, 2, 0, 2, 0, true},         {EndTest::order, 2, 0, 0xFFFF, 0, true},
        {EndTest::row, 0, 43, 2, 42, false},        {EndTest::row, 0, 43, 0, 43, true},
    };
    for (const auto& c : cases) {
        // The stretch is zeroed for each case, so only test, order and row can affect the result.
        Stretch stretch = {};
        stretch.test = c.test;
        stretch.order = c.end_order;
        stretch.row = c.end_row;
        EXPECT_EQ(stretch_end_met(stretch, c.order, c.row), c.met)
            << int(c.test) << " " << c.order << ":" << c.row;
    }
}

// These counters are shared by the callbacks below and live across tests, so SetUp zeroes them
// each time.
int draws, begins, ends, frames_until_end;

void draw_count(uint32_t*) {
    draws++;
}
void begin_count() {
    begins++;
}
void end_count() {
    ends++;
}
// This is the custom end condition. It first returns true on its third call, so the stretch lasts
// three frames.
bool after_three() {
    return ++frames_until_end >= 3;
}

struct StretchTest : ::testing::Test {
    // The headless platform comes up first, then startup, then a 320x200 display; TearDown
    // releases them in reverse order.
    void SetUp() override {
        platform_init("headless");
        std::string line = "windowed";
        startup(line.data(), SW_SHOWNORMAL);
        display_open(320, 200, true);
        draws = begins = ends = frames_until_end = 0;
    }
    void TearDown() override {
        display_release();
        platform_shutdown();
    }
};

// Order and row are left at zero, so the order test is met before any frame. Even so, both layers
// draw once, one frame is presented, and begin and end each run once.
TEST_F(StretchTest, AStretchAlreadyOverDrawsAndPresentsOneFrame) {
    const Stretch stretch = {.layers = {{nullptr, draw_count}, {nullptr, draw_count}},
                             .test = EndTest::order,
                             .begin = begin_count,
                             .end = end_count};
    // The test checks the change from this count rather than an absolute value.
    const uint32_t presented = display_state().frames_presented;
    run_stretch(stretch);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(display_state().frames_presented, presented + 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

// Three draws and three presents show that the condition is checked after each present.
TEST_F(StretchTest, AConditionOfItsOwnEndsAfterThePresent) {
    const Stretch stretch = {
        .layers = {{nullptr, draw_count}}, .test = EndTest::custom, .condition = after_three};
    const uint32_t presented = display_state().frames_presented;
    run_stretch(stretch);
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(display_state().frames_presented, presented + 3);
}

// What happened, in order, with the number of frames presented when it happened.
std::string events;

void begin_note() {
    events += "begin@" + std::to_string(display_state().frames_presented) + " ";
}
void draw_note(uint32_t*) {
    events += "draw@" + std::to_string(display_state().frames_presented) + " ";
}
void end_note() {
    events += "end@" + std::to_string(display_state().frames_presented) + " ";
}

// Each event records the presented-frame count at the moment it happened: begin sees none yet, the
// draws see 0, 1 and 2, and end sees all three.
TEST_F(StretchTest, TheBeginActionRunsBeforeTheFirstDrawAndTheEndAfterTheLastPresent) {
    const Stretch stretch = {.layers = {{nullptr, draw_note}},
                             .test = EndTest::custom,
                             .condition = after_three,
                             .begin = begin_note,
                             .end = end_note};
    const uint32_t p = display_state().frames_presented;
    events.clear();
    run_stretch(stretch);
    const auto at = [&](const std::string& what, uint32_t n) {
        return what + "@" + std::to_string(p + n) + " ";
    };
    // For example, if p is 5 the expected string is "begin@5 draw@5 draw@6 draw@7 end@8 ".
    EXPECT_EQ(events, at("begin", 0) + at("draw", 0) + at("draw", 1) + at("draw", 2) + at("end", 3));
}

} // namespace

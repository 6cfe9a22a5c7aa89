// The timeline: what each moment of the show draws, read through the plug-in's clock on a
// scripted counter, and the frames it makes from the carried pictures.
#include "part1/carried.h"
#include "part1/clock.h"
#include "part1/pictures.h"
#include "part1/show.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace part1;

namespace {

struct Moment {
    int32_t t;
    Drawing drawing;
    int32_t first, second;
    uint32_t amount;
};

const Moment moments[] = {
    {0, Drawing::faded, 0, -1, 255},      {4999, Drawing::faded, 0, -1, 1},
    {5000, Drawing::crossfaded, 0, 1, 0}, {6999, Drawing::crossfaded, 0, 1, 254},
    {7000, Drawing::crossfaded, 1, 2, 0}, {32999, Drawing::crossfaded, 13, 14, 254},
    {33000, Drawing::faded, 14, -1, 0},   {34999, Drawing::faded, 14, -1, 0},
    {35000, Drawing::faded, 14, -1, 0},   {41999, Drawing::faded, 14, -1, 254},
    {42000, Drawing::black, -1, -1, 0},   {46999, Drawing::black, -1, -1, 0},
    {47000, Drawing::end, -1, -1, 0},     {60000, Drawing::end, -1, -1, 0},
};

// The clock reads a scripted counter (virtual time); every moment is reached by advancing it,
// half a millisecond past the mark so that the truncation to milliseconds lands on it.
TEST(Timeline, AmountsAtTheMarksThroughTheClock) {
    clock_use_virtual(true);
    const int32_t start = part1::clock_ms();
    int64_t now_us = 0;
    for (const Moment& m : moments) {
        const int64_t target_us = int64_t(m.t) * 1000 + 500;
        clock_advance(uint64_t(target_us - now_us));
        now_us = target_us;
        const int32_t t = int32_t(uint32_t(part1::clock_ms()) - uint32_t(start));
        ASSERT_EQ(t, m.t);
        const TimelineStep step = timeline_step(t);
        EXPECT_EQ(step.drawing, m.drawing) << "t " << m.t;
        EXPECT_EQ(step.first, m.first) << "t " << m.t;
        EXPECT_EQ(step.second, m.second) << "t " << m.t;
        EXPECT_EQ(step.amount, m.amount) << "t " << m.t;
    }
    clock_use_virtual(false);
}

TEST(Timeline, FramesFromTheCarriedPictures) {
    for (int32_t i = 0; i < PICTURE_COUNT; ++i) {
        CarriedFile file = carried_picture(i);
        ASSERT_EQ(picture_load(picture_slot(i), file.data, file.size), nullptr);
    }
    std::vector<uint32_t> frame(320 * 240);
    for (const Moment& m : moments) {
        std::fill(frame.begin(), frame.end(), 0);
        EXPECT_EQ(show_frame_draw(frame.data(), m.t), m.drawing != Drawing::end) << "t " << m.t;
        for (int32_t y = 0; y < 240; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                const bool inside = x >= 96 && x < 224 && y >= 56 && y < 184;
                uint32_t expected = 0;
                if (inside && (m.drawing == Drawing::faded || m.drawing == Drawing::crossfaded)) {
                    const int32_t at = (y - 56) * 128 + x - 96;
                    const uint32_t to = m.drawing == Drawing::faded ? 0 : picture_slot(m.second)->pixels[at];
                    expected = blend_pixel(picture_slot(m.first)->pixels[at], to, m.amount);
                }
                ASSERT_EQ(frame[y * 320 + x], expected) << "t " << m.t << " at " << x << "," << y;
            }
        }
    }
    // At t = 0 the frame is black; at 5000 picture 0 shows at full.
    std::fill(frame.begin(), frame.end(), 0);
    show_frame_draw(frame.data(), 0);
    for (uint32_t pixel : frame) ASSERT_EQ(pixel, 0u);
    show_frame_draw(frame.data(), 5000);
    EXPECT_EQ(frame[56 * 320 + 96], picture_slot(0)->pixels[0]);
    EXPECT_EQ(frame[183 * 320 + 223], picture_slot(0)->pixels[128 * 128 - 1]);
}

// Readings are the low 32 bits of the summed time: across the wrap of the signed range (2^31 ms)
// and of the whole 32 bits (2^32 ms, some 49.7 days) the show's difference of two readings still
// gives the time between them.
TEST(Clock, DifferencesStayRightAcrossA32BitWrap) {
    clock_use_virtual(true);
    // Land half a millisecond past a whole reading, so that truncation cannot round a step down.
    const uint32_t first = uint32_t(part1::clock_ms());
    while (uint32_t(part1::clock_ms()) == first) clock_advance(50);
    clock_advance(500);
    for (uint64_t wrap : {uint64_t(1) << 31, uint64_t(1) << 32}) {
        const uint32_t now = uint32_t(part1::clock_ms());
        clock_advance(((wrap - now - 1500) & 0xFFFFFFFFu) * 1000);
        const int32_t start = part1::clock_ms();
        ASSERT_EQ(uint32_t(start), uint32_t(wrap - 1500));
        int64_t elapsed_us = 0;
        for (int32_t elapsed : {1, 1499, 1500, 1501, 7000, 46999, 47000}) {
            clock_advance(uint64_t(int64_t(elapsed) * 1000 - elapsed_us));
            elapsed_us = int64_t(elapsed) * 1000;
            const int32_t reading = part1::clock_ms();
            EXPECT_EQ(uint32_t(reading) < uint32_t(start), wrap == (uint64_t(1) << 32) && elapsed >= 1500);
            EXPECT_EQ(reading < start, wrap == (uint64_t(1) << 31) && elapsed >= 1500);
            const int32_t t = int32_t(uint32_t(reading) - uint32_t(start));
            EXPECT_EQ(t, elapsed) << "past " << wrap;
        }
    }
    clock_use_virtual(false);
}

} // namespace

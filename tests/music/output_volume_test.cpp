// The output's gains: the channel's volume and pan on each side, and the volume slide, which ends
// exactly on its target on the frame it reports.
#include "platform/output_volume.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t RATE = 44100;

struct ChannelCase {
    const char* name;
    int32_t percent, pan;
    int16_t left, right; // what a full-scale 10000 becomes
};

class ChannelGains : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelGains, ScaleEachSide) {
    const ChannelCase& c = GetParam();
    OutputVolume volume = OUTPUT_VOLUME_FULL;
    output_volume_set_channel(&volume, c.percent, c.pan);
    const float in[2] = {10000.0f, -10000.0f};
    int16_t out[2] = {1, 1};
    output_volume_apply(&volume, in, out, 1);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], -c.right);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelGains,
                         ::testing::Values(ChannelCase{"Full", 100, 0, 10000, 10000},
                                           ChannelCase{"HalfRightOnly", 50, 100, 0, 5000},
                                           ChannelCase{"HalfwayLeft", 100, -50, 10000, 5000},
                                           ChannelCase{"QuarterRight", 80, 25, 6000, 8000},
                                           ChannelCase{"Silent", 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlideCase {
    const char* name;
    int32_t from, to, step, step_ms;
    int64_t frames; // about how long the slide takes
};

class VolumeSlide : public ::testing::TestWithParam<SlideCase> {};

// Frames until the level stands on the target, taken one frame at a time.
int64_t frames_to_target(OutputVolume volume) {
    const float in[2] = {};
    int16_t out[2];
    for (int64_t frame = 1; frame <= 100000; ++frame) {
        output_volume_apply(&volume, in, out, 1);
        if (volume.volume == volume.slide_target) return frame;
    }
    return -1;
}

// Slid in 64-frame blocks: the level moves one way, and the slide reports its end on the frame the
// level reaches the target, which it then holds.
TEST_P(VolumeSlide, EndsOnItsTargetOnTheFrameItReports) {
    const SlideCase& c = GetParam();
    OutputVolume volume = OUTPUT_VOLUME_FULL;
    output_volume_slide(&volume, c.from, 1, 1, RATE, false);
    output_volume_slide(&volume, c.to, c.step, c.step_ms, RATE, true);
    ASSERT_TRUE(volume.sliding);
    const int64_t expected = frames_to_target(volume);
    EXPECT_NEAR(double(expected), double(c.frames), 2.0);
    float in[128];
    std::fill(std::begin(in), std::end(in), 20000.0f);
    int16_t last = int16_t(200 * c.from);
    int64_t ended_after = -1;
    for (int64_t block = 0; block < 1000 && ended_after < 0; ++block) {
        int16_t out[128];
        const int32_t reached = output_volume_apply(&volume, in, out, 64);
        for (int32_t i = 0; i < 64; ++i) {
            ASSERT_TRUE(c.to < c.from ? out[2 * i] <= last : out[2 * i] >= last)
                << "frame " << block * 64 + i;
            last = out[2 * i];
        }
        if (reached >= 0) {
            ended_after = block * 64 + reached;
            for (int32_t i = reached - 1; i < 64; ++i) ASSERT_EQ(out[2 * i], int16_t(200 * c.to));
        }
    }
    EXPECT_EQ(ended_after, expected);
    EXPECT_FALSE(volume.sliding);
}

INSTANTIATE_TEST_SUITE_P(Slides, VolumeSlide,
                         ::testing::Values(SlideCase{"ToSilence", 100, 0, 1, 1, 4410},
                                           SlideCase{"Up", 20, 70, 5, 10, 4410},
                                           SlideCase{"DownInLargeSteps", 90, 30, 20, 2, 265}),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the output starts a slide takes hold at once.
TEST(VolumeSlideAtOnce, SetsTheTarget) {
    OutputVolume volume = OUTPUT_VOLUME_FULL;
    output_volume_slide(&volume, 40, 1, 1000, RATE, false);
    EXPECT_FALSE(volume.sliding);
    const float in[2] = {10000.0f, 10000.0f};
    int16_t out[2] = {};
    EXPECT_EQ(output_volume_apply(&volume, in, out, 1), -1);
    EXPECT_EQ(out[0], 4000);
}

} // namespace

// The music device on the headless sound output, whose own thread pulls in real time: an output at
// a rate of its own, and an output that stops for good. The deadlines only stop a broken device
// from hanging.
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "tests/music/test_songs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

int64_t now_us() {
    return perf_counter() * 1000000 / perf_frequency();
}

uint32_t row_of(uint32_t position) {
    return position >> 16;
}

class HeadlessOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_use_virtual(false);
        ASSERT_TRUE(platform_init("headless"));
        headless_set_audio_block(512);
    }
    void TearDown() override {
        music_device_free();
        platform_shutdown();
        headless_reset();
    }
    // Loads 64 rows of 20 ms at the playback rate and plays them.
    uint32_t play(int32_t playback_rate) {
        EXPECT_TRUE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
        EXPECT_EQ(music_device_kind(), MusicDeviceKind::output);
        std::vector<uint8_t> bytes = s3m_write(steady_song(1, 125, 1));
        const uint32_t handle = music_device_load(bytes.data(), int32_t(bytes.size()), MUSIC_INTERPOLATE);
        EXPECT_NE(handle, 0u);
        EXPECT_TRUE(music_device_set_attributes(handle, playback_rate, MUSIC_KEEP_VOLUME, MUSIC_KEEP_PAN));
        EXPECT_TRUE(music_device_start());
        EXPECT_TRUE(music_device_play(handle));
        return handle;
    }
};

// An output at 48000 Hz for a caller mixing at 44100: the rows keep their length, and a playback
// rate of half the caller's rate doubles it. Decoded at the caller's rate, rows would be heard 9%
// early; slowed relative to the output's rate, the end would come 9% (230 ms) late.
TEST_F(HeadlessOutput, KeepsTimeAtARateOfItsOwn) {
    headless_set_audio_rate(48000);
    const uint32_t handle = play(TEST_RATE / 2);
    const int64_t row_us = 2 * tick_frames(125) * 1000000 / TEST_RATE;
    const int64_t started = now_us();
    uint32_t last = 0;
    while (!music_device_finished(handle) && now_us() - started < 10000000) {
        clock_sleep(3);
        const uint32_t row = row_of(music_device_position(handle));
        ASSERT_LE(int64_t(row) * row_us, now_us() - started) << "row " << row << " is still to come";
        ASSERT_GE(row, last);
        last = row;
    }
    const int64_t took = now_us() - started;
    EXPECT_TRUE(music_device_finished(handle));
    EXPECT_GE(took, 64 * row_us);
    EXPECT_LT(took, 64 * row_us + 100000);
}

// Stopped before the music starts or while it plays, the output is given up: the music goes on by
// the no-sound clock from where it was, rows never go back, and the end and the slide still come.
class LostOutput : public HeadlessOutput, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(LostOutput, LeavesTheMusicOnTheClock) {
    const uint32_t stop_at_row = GetParam();
    const uint32_t handle = play(TEST_RATE);
    const int64_t started = now_us();
    uint32_t last = 0;
    bool stopped = false;
    while (!music_device_finished(handle) && now_us() - started < 10000000) {
        if (!stopped && last >= stop_at_row) {
            headless_stop_audio();
            stopped = true;
        }
        clock_sleep(3);
        const uint32_t row = row_of(music_device_position(handle));
        ASSERT_GE(row, last);
        last = row;
    }
    EXPECT_TRUE(music_device_finished(handle));
    EXPECT_EQ(row_of(music_device_position(handle)), 63u);
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::nosound);
    ASSERT_TRUE(music_device_slide_volume(0, 1, 1));
    const int64_t slid = now_us();
    while (music_device_is_sliding() && now_us() - slid < 5000000) clock_sleep(3);
    EXPECT_FALSE(music_device_is_sliding());
}

INSTANTIATE_TEST_SUITE_P(StoppedAtRow, LostOutput, ::testing::Values(0u, 20u));

} // namespace

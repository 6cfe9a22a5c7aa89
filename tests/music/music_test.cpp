// The show's music and clock: show clock arithmetic, the calls before a module, loading,
// polling, the end of the song, the fade-out, and a module the decoder rejects.
#include "platform/clock.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/runtime/stretch.h"
#include "tests/music/test_songs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace {

constexpr uint64_t MS = 1000; // microseconds

class ShowClock : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_use_virtual(false);
        clock_use_virtual(true);
    }
    void TearDown() override { clock_use_virtual(false); }
};

struct ClockCase {
    uint64_t start_ms;   // timer value when the show clock starts
    uint64_t elapsed_us; // time since
    int32_t expected;
};

class ShowClockValues : public ShowClock, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ShowClockValues, CountsFourAMillisecondModulo2To32) {
    ClockCase c = GetParam();
    clock_advance(c.start_ms * MS);
    show_clock_start();
    clock_advance(c.elapsed_us);
    EXPECT_EQ(show_clock(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Wrap, ShowClockValues,
    ::testing::Values(ClockCase{0, 0, 0}, ClockCase{0, 999, 0}, ClockCase{0, 1 * MS, 4},
                      ClockCase{7, 1500, 4},
                      ClockCase{0, ((1ull << 29) - 1) * MS, INT32_MAX - 3}, // the last positive count
                      ClockCase{0, (1ull << 29) * MS, INT32_MIN},           // turns negative after 6.2 days
                      ClockCase{0, (1ull << 30) * MS, 0},                   // and wraps to 0 after 12.4 days
                      ClockCase{(1ull << 32) - 5, 10 * MS, 40}));           // across the timer's own wrap

TEST_F(ShowClock, DifferencesStayRightAcrossTheWrap) {
    show_clock_start();
    clock_advance(((1ull << 29) - 3) * MS);
    int32_t before = show_clock();
    clock_advance(5 * MS);
    int32_t after = show_clock();
    EXPECT_GT(before, after);
    EXPECT_EQ(int32_t(uint32_t(after) - uint32_t(before)), 20);
}

TEST_F(ShowClock, TwoCallsWithinAMillisecondAgree) {
    show_clock_start();
    clock_advance(3 * MS + 100);
    int32_t first = show_clock();
    clock_advance(899);
    EXPECT_EQ(show_clock(), first);
    clock_advance(1);
    EXPECT_EQ(show_clock(), first + 4);
}

jmp_buf fatal_return;
std::string fatal_message;

void catch_fatal(const char* message) {
    fatal_message = message;
    longjmp(fatal_return, 1);
}

class Music : public ::testing::Test {
  protected:
    TempDir folder; // the module files are read from the working folder
    void SetUp() override {
        platform_init("headless");
        clock_use_virtual(false);
        clock_use_virtual(true);
        fatal_message.clear();
        fatal_error_set_hook(catch_fatal);
        std::string error;
        ASSERT_TRUE(s3m_save(steady_song(6, 125, 2), "tune.s3m", &error)) << error;
    }
    void TearDown() override {
        music_fade_out();
        fatal_error_set_hook(nullptr);
        clock_use_virtual(false);
    }
    void poll_at(int64_t frame) {
        advance_to_frame(frame);
        music_poll_position();
    }
};

TEST_F(Music, CallsBeforeAModuleAreHarmless) {
    music_poll_position();
    EXPECT_EQ(music_order, 0u);
    EXPECT_EQ(music_row, 0u);
    music_play();
    EXPECT_FALSE(music_finished());
    uint32_t before = clock_ms();
    music_fade_out(); // never initialised: nothing to slow or slide
    EXPECT_EQ(clock_ms(), before);
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::none);
    music_init();
    music_play();
    poll_at(100000);
    EXPECT_EQ(music_order, 0u);
    EXPECT_EQ(music_row, 0u);
}

TEST_F(Music, PositionIsPolledOncePerCall) {
    music_load("tune.s3m");
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::capture);
    music_play();
    poll_at(70 * 5292 + 1);
    EXPECT_EQ(music_order, 1u);
    EXPECT_EQ(music_row, 6u);
    advance_to_frame(75 * 5292);
    EXPECT_EQ(music_row, 6u); // holds until the next poll
    music_poll_position();
    EXPECT_EQ(music_row, 10u);
}

TEST_F(Music, FinishedOnceTheSongHasEnded) {
    music_load("tune.s3m");
    music_play();
    poll_at(128 * 5292);
    EXPECT_FALSE(music_finished());
    poll_at(128 * 5292 + 1);
    EXPECT_TRUE(music_finished());
    EXPECT_EQ(music_order, 1u);
    EXPECT_EQ(music_row, 63u);
}

TEST_F(Music, FadeOutSlowsLowersAndSilences) {
    music_load("tune.s3m");
    music_play();
    poll_at(44100);
    uint32_t before = clock_ms();
    music_fade_out();
    uint32_t took = clock_ms() - before;
    // 53 rate steps of 10 ms, then the 100 ms slide waited for in 50 ms sleeps.
    EXPECT_GE(took, 530u + 100u);
    EXPECT_LE(took, 530u + 150u);
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::none);

    int64_t frames = 0;
    const int16_t* audio = music_device_audio(&frames);
    ASSERT_EQ(frames, 44100 + int64_t(took) * 441 / 10);
    auto crossings = [&](int64_t from, int64_t length) {
        int32_t count = 0;
        for (int64_t i = from + 1; i < from + length; ++i)
            count += (audio[2 * i - 2] < 0) != (audio[2 * i] < 0);
        return count;
    };
    // 100 ms windows at the start of the fade and 400 ms into it: the 261.6 Hz sine plays at
    // 40500 / 44100 of its pitch on average in the first (48 zero crossings), and at
    // 8500 / 44100 in the second (10 crossings).
    EXPECT_NEAR(crossings(44100, 4410), 48, 2);
    EXPECT_NEAR(crossings(44100 + 400 * 441 / 10, 4410), 10, 2);
    for (int64_t i = 2 * (frames - 441); i < 2 * frames; ++i) ASSERT_EQ(audio[i], 0);

    music_fade_out(); // once freed, a second fade does nothing
    EXPECT_EQ(clock_ms(), before + took);
}

constexpr uint64_t FRAME_US = 14286; // a frame at 70 Hz

void draw_one_frame(uint32_t*) {
    clock_advance(FRAME_US);
}

// A song shorter than the stretches expect: once it has ended, every remaining stretch ends
// after one frame, and the show can end normally.
TEST_F(Music, ASongThatEndsEarlyEndsEveryStretch) {
    std::string line = "windowed";
    startup(line.data(), SW_SHOWNORMAL);
    ASSERT_TRUE(display_open(320, 200, true));
    music_load("tune.s3m"); // 128 rows
    music_play();
    const Stretch stretches[] = {
        {.layers = {{nullptr, draw_one_frame}}, .test = EndTest::order, .order = 5},
        {.layers = {{nullptr, draw_one_frame}}, .test = EndTest::position, .order = 9, .row = 50},
        {.layers = {{nullptr, draw_one_frame}}, .test = EndTest::row, .row = 64},
    };
    uint32_t presented = display_state().frames_presented;
    run_stretch(stretches[0]);
    // The first frame whose poll comes after the song's last frame (128 rows of 5292 frames).
    uint32_t expected = 1;
    while (int64_t(expected * FRAME_US * 44100 / 1000000) <= 128 * 5292) ++expected;
    EXPECT_EQ(display_state().frames_presented - presented, expected);
    EXPECT_TRUE(music_finished());
    EXPECT_EQ(music_order, 1u);
    EXPECT_EQ(music_row, 63u);
    run_stretch(stretches[1]);
    run_stretch(stretches[2]);
    EXPECT_EQ(display_state().frames_presented - presented, expected + 2);
    display_release();
}

TEST_F(Music, RejectedModuleIsFileNotFound) {
    FILE* file = std::fopen("bad.s3m", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not a tracker module at all", file);
    std::fclose(file);
    ::testing::internal::CaptureStderr();
    if (setjmp(fatal_return) == 0) music_load("bad.s3m");
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fatal_message, "file not found: bad.s3m");
    EXPECT_NE(said.find("music: "), std::string::npos) << said;
}

TEST_F(Music, HeadlessRealTimeFallsBackToNoSound) {
    clock_use_virtual(false);
    music_init();
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::nosound);
    EXPECT_EQ(fatal_message, "");
}

} // namespace

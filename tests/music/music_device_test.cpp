// The music device on virtual time: exact row timing, rate, volume slide, song end, capture,
// the no-sound device in real time, and outputs whose own thread pulls the audio.
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "tests/music/test_songs.h"
#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Position {
    uint32_t order, row;
    bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << "(order " << p.order << ", row " << p.row << ")";
}

Position position_of(uint32_t value) {
    return {value & 0xFFFF, value >> 16};
}

class MusicDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        platform_init("headless");
        clock_use_virtual(false);
        clock_use_virtual(true); // virtual time 0
    }
    void TearDown() override {
        music_device_free();
        clock_use_virtual(false);
    }
    // Initialises the capture device and plays the song from virtual time 0.
    uint32_t play(const S3mSong& song, int32_t device = MUSIC_DEVICE_DEFAULT) {
        EXPECT_TRUE(music_device_init(device, TEST_RATE));
        std::vector<uint8_t> bytes = s3m_write(song);
        uint32_t handle = music_device_load(bytes.data(), int32_t(bytes.size()), MUSIC_INTERPOLATE);
        EXPECT_NE(handle, 0u);
        EXPECT_TRUE(music_device_start());
        EXPECT_TRUE(music_device_play(handle));
        return handle;
    }
    Position at_frame(uint32_t handle, int64_t frame) {
        advance_to_frame(frame);
        return position_of(music_device_position(handle));
    }
};

struct Timing {
    uint8_t speed, tempo;
};

class RowTiming : public MusicDevice, public ::testing::WithParamInterface<Timing> {};

// The position changes exactly on the first frame of each row, through the order change.
TEST_P(RowTiming, RowsChangeOnTheirFirstFrame) {
    Timing t = GetParam();
    uint32_t handle = play(steady_song(t.speed, t.tempo, 2));
    int64_t row_frames = tick_frames(t.tempo) * t.speed;
    EXPECT_EQ(at_frame(handle, 1), (Position{0, 0}));
    for (int64_t k = 1; k < 128; ++k) {
        Position before{uint32_t((k - 1) / 64), uint32_t((k - 1) % 64)};
        Position after{uint32_t(k / 64), uint32_t(k % 64)};
        ASSERT_EQ(at_frame(handle, k * row_frames), before) << "row " << k;
        ASSERT_EQ(at_frame(handle, k * row_frames + 1), after) << "row " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndTempos, RowTiming,
                         ::testing::Values(Timing{6, 125}, Timing{3, 150}, Timing{4, 210}, Timing{1, 245}));

// Speed (A) and tempo (T) effects change the row length from the row that holds them.
TEST_F(MusicDevice, SpeedAndTempoEffectsTakeHoldOnTheirRow) {
    S3mSong song = steady_song(6, 125, 1);
    put_effect(song, 0, 4, 'A', 3);
    put_effect(song, 0, 10, 'T', 150);
    uint32_t handle = play(song);
    int64_t start = 0;
    for (int32_t row = 0; row < 16; ++row) {
        int64_t length = row < 4    ? 6 * tick_frames(125)
                         : row < 10 ? 3 * tick_frames(125)
                                    : 3 * tick_frames(150);
        start += length;
        ASSERT_EQ(at_frame(handle, start), (Position{0, uint32_t(row)}));
        ASSERT_EQ(at_frame(handle, start + 1), (Position{0, uint32_t(row + 1)}));
    }
}

struct Ending {
    const char* name;
    int32_t patterns;
    int32_t effect_pattern, effect_row;
    char effect;
    uint8_t parameter;
    int64_t rows; // rows played before the end
    Position last;
};

class SongEnd : public MusicDevice, public ::testing::WithParamInterface<Ending> {};

TEST_P(SongEnd, IsReportedOnTheFrameAfterTheLastRow) {
    Ending e = GetParam();
    S3mSong song = steady_song(1, 125, e.patterns);
    if (e.effect) put_effect(song, e.effect_pattern, e.effect_row, e.effect, e.parameter);
    uint32_t handle = play(song);
    int64_t end = e.rows * tick_frames(125);
    EXPECT_EQ(at_frame(handle, end), e.last);
    EXPECT_FALSE(music_device_finished(handle));
    EXPECT_EQ(at_frame(handle, end + 1), e.last); // the position holds at the last row
    EXPECT_TRUE(music_device_finished(handle));
    // Nothing sounds after the end.
    at_frame(handle, end + 2000);
    int64_t frames = 0;
    const int16_t* audio = music_device_audio(&frames);
    ASSERT_EQ(frames, end + 2000);
    for (int64_t i = 2 * end; i < 2 * frames; ++i) ASSERT_EQ(audio[i], 0) << "sample " << i;
    int32_t last_peak = 0;
    for (int64_t i = 2 * end - 200; i < 2 * end; ++i) last_peak = std::max(last_peak, std::abs(audio[i]));
    EXPECT_GT(last_peak, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SongEnd,
    ::testing::Values(Ending{"LastOrder", 2, 0, 0, 0, 0, 128, {1, 63}},
                      Ending{"JumpBack", 2, 1, 3, 'B', 0, 68, {1, 3}},     // order 0 would play again
                      Ending{"JumpToItself", 1, 0, 9, 'B', 0, 10, {0, 9}}, // a loop on one pattern
                      Ending{"BreakPastLastOrder", 1, 0, 15, 'C', 0, 16, {0, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

class PlaybackRate : public MusicDevice, public ::testing::WithParamInterface<int32_t> {};

// A lower rate slows the rows in proportion. Below the mixing rate the decoder reads ahead by
// the rest of a 64-frame output block and one source frame for the interpolation.
TEST_P(PlaybackRate, SlowsTheRowsInProportion) {
    int32_t rate = GetParam();
    uint32_t handle = play(steady_song(6, 125, 1));
    ASSERT_TRUE(music_device_set_attributes(handle, rate, MUSIC_KEEP_VOLUME, MUSIC_KEEP_PAN));
    double output_per_row = 6.0 * tick_frames(125) * TEST_RATE / rate;
    int64_t ahead = rate == TEST_RATE ? 0 : 64 + 2 * TEST_RATE / rate;
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(at_frame(handle, int64_t(output_per_row * row) + 1), (Position{0, row}));
        EXPECT_EQ(at_frame(handle, int64_t(output_per_row * (row + 1)) - ahead), (Position{0, row}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PlaybackRate, ::testing::Values(44100, 30000, 22050, 11025, 2500));

// The pitch falls with the rate: the looped sine crosses zero less often.
TEST_F(MusicDevice, RateLowersThePitch) {
    uint32_t handle = play(steady_song(6, 125, 1));
    auto crossings = [](int64_t from, int64_t to) {
        int64_t frames = 0;
        const int16_t* audio = music_device_audio(&frames);
        int32_t count = 0;
        for (int64_t i = from + 1; i < to && i < frames; ++i)
            count += (audio[2 * i - 2] < 0) != (audio[2 * i] < 0);
        return count;
    };
    at_frame(handle, 44100);
    int32_t full = crossings(22050, 44100); // 0.5 s of 261.6 Hz
    EXPECT_NEAR(full, 262, 3);
    music_device_set_attributes(handle, 11025, MUSIC_KEEP_VOLUME, MUSIC_KEEP_PAN);
    at_frame(handle, 66150);
    EXPECT_NEAR(crossings(44100, 66150), full / 4, 3);
}

// 8-bit and 16-bit samples come out of the writer and the decoder as the same sine: same loudness,
// same pitch, no offset.
TEST_F(MusicDevice, EightAndSixteenBitSamplesSoundAlike) {
    int32_t highs[2] = {};
    for (bool sixteen_bit : {false, true}) {
        S3mSong song = steady_song(6, 125, 1);
        song.instruments[0] = sine_instrument(sixteen_bit, 64);
        uint32_t handle = play(song);
        at_frame(handle, 44100);
        int64_t frames = 0;
        const int16_t* audio = music_device_audio(&frames);
        int32_t high = -32768, low = 32767, crossings = 0;
        int64_t sum = 0;
        for (int64_t i = 22050; i < 44100; ++i) {
            high = std::max<int32_t>(high, audio[2 * i]);
            low = std::min<int32_t>(low, audio[2 * i]);
            sum += audio[2 * i];
            crossings += (audio[2 * i - 2] < 0) != (audio[2 * i] < 0);
        }
        SCOPED_TRACE(sixteen_bit ? "16-bit" : "8-bit");
        EXPECT_NEAR(crossings, 262, 3); // 261.6 Hz for half a second
        EXPECT_GT(high, 4000);
        EXPECT_NEAR(high, -low, high / 50);
        EXPECT_LT(std::abs(sum / 22050), high / 100);
        highs[sixteen_bit] = high;
        music_device_free();
        clock_use_virtual(false);
        clock_use_virtual(true);
    }
    EXPECT_NEAR(highs[0], highs[1], highs[1] / 50);
}

TEST_F(MusicDevice, VolumeSlideReachesSilence) {
    uint32_t handle = play(steady_song(6, 125, 1));
    auto peak = [](int64_t from, int64_t to) {
        int64_t frames = 0;
        const int16_t* audio = music_device_audio(&frames);
        int32_t p = 0;
        for (int64_t i = 2 * from; i < 2 * to && i < 2 * frames; ++i) p = std::max(p, std::abs(audio[i]));
        return p;
    };
    at_frame(handle, 44100);
    int32_t loud = peak(22050, 44100);
    EXPECT_GT(loud, 4000);
    EXPECT_FALSE(music_device_is_sliding());
    ASSERT_TRUE(music_device_slide_volume(0, 1, 1)); // 1 % a millisecond: 100 ms to silence
    at_frame(handle, 44100 + 2205);
    EXPECT_TRUE(music_device_is_sliding());
    int32_t half = peak(44100 + 2000, 44100 + 2205);
    EXPECT_LT(half, loud * 6 / 10);
    EXPECT_GT(half, loud * 4 / 10);
    at_frame(handle, 44100 + 4410 + 4);
    EXPECT_FALSE(music_device_is_sliding());
    at_frame(handle, 2 * 44100);
    EXPECT_EQ(peak(44100 + 4410 + 4, 2 * 44100), 0);
    // The song itself goes on, unheard.
    EXPECT_EQ(position_of(music_device_position(handle)), (Position{0, 16}));
}

TEST_F(MusicDevice, VolumeSlideBeforeStartIsImmediate) {
    ASSERT_TRUE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
    ASSERT_TRUE(music_device_slide_volume(0, 1, 1000));
    EXPECT_FALSE(music_device_is_sliding());
}

TEST_F(MusicDevice, ChannelVolumeAndPanScaleTheSides) {
    uint32_t handle = play(steady_song(6, 125, 1));
    at_frame(handle, 4410);
    ASSERT_TRUE(music_device_set_attributes(handle, MUSIC_KEEP_RATE, 50, 100)); // half, right only
    at_frame(handle, 8820);
    int64_t frames = 0;
    const int16_t* audio = music_device_audio(&frames);
    int32_t left_before = 0, right_before = 0, left = 0, right = 0;
    for (int64_t i = 2205; i < 4410; ++i) {
        left_before = std::max(left_before, std::abs(audio[2 * i]));
        right_before = std::max(right_before, std::abs(audio[2 * i + 1]));
    }
    for (int64_t i = 6615; i < 8820; ++i) {
        left = std::max(left, std::abs(audio[2 * i]));
        right = std::max(right, std::abs(audio[2 * i + 1]));
    }
    EXPECT_EQ(left, 0);
    EXPECT_NEAR(right, right_before / 2, 2);
    EXPECT_GT(left_before, 1000);
}

TEST_F(MusicDevice, CaptureStartsAtVirtualTimeZeroAndWritesWave) {
    clock_advance(250000); // set-up took a quarter of a second
    uint32_t handle = play(steady_song(6, 125, 1));
    at_frame(handle, 22050); // half a second in
    int64_t frames = 0;
    const int16_t* audio = music_device_audio(&frames);
    ASSERT_EQ(frames, 22050);
    for (int64_t i = 0; i < 2 * 11025; ++i) ASSERT_EQ(audio[i], 0);
    EXPECT_NE(audio[2 * 11025 + 100], 0);

    music_device_free(); // the capture outlives the device, for the writer at the end of a run
    TempDir folder;
    std::FILE* file = std::fopen("capture.wav", "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(music_device_write_wav(file));
    ASSERT_EQ(std::fclose(file), 0);
    std::vector<uint8_t> wav = read_file("capture.wav");
    ASSERT_EQ(wav.size(), 44u + 22050u * 4u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(read_u32(&wav[4]), wav.size() - 8);
    EXPECT_EQ(std::memcmp(&wav[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(read_u16(&wav[20]), 1); // PCM
    EXPECT_EQ(read_u16(&wav[22]), 2); // stereo
    EXPECT_EQ(read_u32(&wav[24]), 44100u);
    EXPECT_EQ(read_u32(&wav[28]), 44100u * 4);
    EXPECT_EQ(read_u16(&wav[34]), 16);
    EXPECT_EQ(std::memcmp(&wav[36], "data", 4), 0);
    EXPECT_EQ(read_u32(&wav[40]), 22050u * 4);
    for (int64_t i = 0; i < 2 * frames; ++i)
        ASSERT_EQ(int16_t(read_u16(&wav[44 + 2 * i])), audio[i]) << "sample " << i;
}

TEST_F(MusicDevice, SameRunSameAudio) {
    auto run = [this] {
        clock_use_virtual(false);
        clock_use_virtual(true);
        uint32_t handle = play(steady_song(2, 150, 2));
        for (int64_t f = 630; f < 44100; f += 630) at_frame(handle, f); // a frame at 70 Hz
        int64_t frames = 0;
        const int16_t* audio = music_device_audio(&frames);
        std::vector<int16_t> copy(audio, audio + 2 * frames);
        music_device_free();
        return copy;
    };
    std::vector<int16_t> first = run();
    EXPECT_EQ(first.size(), 44100u * 2 - 630 * 2);
    EXPECT_EQ(run(), first);
}

// A capture holds the whole song from the load on: its buffer is never grown (and copied) while
// frames are shown, up to a second past the song's end.
TEST_F(MusicDevice, CaptureBufferIsMadeOnceForTheSong) {
    uint32_t handle = play(steady_song(6, 125, 1)); // 64 rows of 5292 frames
    at_frame(handle, 630);
    int64_t frames = 0;
    const int16_t* first = music_device_audio(&frames);
    const int64_t end = 64 * 6 * tick_frames(125) + TEST_RATE;
    for (int64_t f = 1260; f <= end; f += 630) {
        at_frame(handle, f);
        ASSERT_EQ(music_device_audio(&frames), first) << "frame " << f;
    }
    EXPECT_EQ(frames, end - end % 630);
    EXPECT_TRUE(music_device_finished(handle));
}

TEST_F(MusicDevice, CallsWithoutAModuleAreHarmless) {
    EXPECT_EQ(music_device_position(1), 0u);
    EXPECT_FALSE(music_device_play(1));
    EXPECT_FALSE(music_device_start());
    EXPECT_FALSE(music_device_is_sliding());
    EXPECT_FALSE(music_device_finished(1));
    ASSERT_TRUE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
    EXPECT_EQ(music_device_position(0), 0u);
    EXPECT_FALSE(music_device_play(0));
    EXPECT_FALSE(music_device_set_attributes(0, 22050, MUSIC_KEEP_VOLUME, MUSIC_KEEP_PAN));
    EXPECT_TRUE(music_device_start());
    advance_to_frame(1000);
    EXPECT_EQ(music_device_position(0), 0u);
}

TEST_F(MusicDevice, ANewLoadRetiresTheOldHandle) {
    uint32_t first = play(steady_song(1, 125, 1));
    at_frame(first, 5 * tick_frames(125) + 1);
    EXPECT_EQ(position_of(music_device_position(first)), (Position{0, 5}));
    std::vector<uint8_t> bytes = s3m_write(steady_song(1, 125, 1));
    uint32_t second = music_device_load(bytes.data(), int32_t(bytes.size()), 0);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(music_device_position(first), 0u);
    EXPECT_FALSE(music_device_play(first));
}

struct BadModule {
    const char* name;
    std::vector<uint8_t> bytes;
};

class RejectedModule : public MusicDevice, public ::testing::WithParamInterface<BadModule> {};

// The decoder's reason goes to stderr; the load returns no handle.
TEST_P(RejectedModule, GivesNoHandle) {
    ASSERT_TRUE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
    const BadModule& bad = GetParam();
    ::testing::internal::CaptureStderr();
    uint32_t handle = music_device_load(bad.bytes.data(), int32_t(bad.bytes.size()), 0);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(said.rfind("music: ", 0), 0u) << said;
    EXPECT_GT(said.size(), 8u);
}

std::vector<uint8_t> broken_magic() {
    std::vector<uint8_t> bytes = s3m_write(steady_song(6, 125, 1));
    bytes[44] = 'X';
    return bytes;
}

// A module the decoder library reads well, but not of the show's format: four channels of one
// empty pattern with the "M.K." mark at 1080.
std::vector<uint8_t> another_format() {
    std::vector<uint8_t> bytes(1084 + 1024, 0);
    bytes[950] = 1;   // one order
    bytes[951] = 127; // no restart
    std::copy_n("M.K.", 4, bytes.begin() + 1080);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Corrupt, RejectedModule,
    ::testing::Values(BadModule{"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
                      BadModule{"Zeros", std::vector<uint8_t>(4096, 0)},
                      BadModule{"BrokenMagic", broken_magic()}, BadModule{"AnotherFormat", another_format()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicDevice, NoBytesGiveNoHandle) {
    ASSERT_TRUE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
    uint8_t byte = 0;
    EXPECT_EQ(music_device_load(&byte, 0, 0), 0u);
    EXPECT_EQ(music_device_load(nullptr, 10, 0), 0u);
}

// Headless runs open no sound output unless one is asked for: the default device fails in real
// time, so the show falls back to the no-sound device.
TEST_F(MusicDevice, HeadlessRealTimeHasNoOutput) {
    clock_use_virtual(false);
    headless_set_audio_block(0);
    EXPECT_FALSE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::none);
    EXPECT_TRUE(music_device_init(MUSIC_DEVICE_NOSOUND, TEST_RATE));
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::nosound);
}

TEST_F(MusicDevice, NoSoundFollowsTheVirtualClockWithoutKeepingAudio) {
    uint32_t handle = play(steady_song(6, 125, 1), MUSIC_DEVICE_NOSOUND);
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::nosound);
    EXPECT_EQ(at_frame(handle, 3 * 5292), (Position{0, 2}));
    EXPECT_EQ(at_frame(handle, 3 * 5292 + 1), (Position{0, 3}));
    int64_t frames = -1;
    EXPECT_EQ(music_device_audio(&frames), nullptr);
    EXPECT_EQ(frames, 0);
}

// In real time the no-sound device is where the elapsed time says, within a row either way.
TEST_F(MusicDevice, NoSoundAdvancesInRealTime) {
    clock_use_virtual(false);
    auto now_us = [] { return perf_counter() * 1000000 / perf_frequency(); };
    int64_t before_play = now_us();
    uint32_t handle = play(steady_song(1, 125, 1), MUSIC_DEVICE_NOSOUND); // a row each 20 ms
    int64_t after_play = now_us();
    clock_sleep(200);
    int64_t before_poll = now_us();
    Position p = position_of(music_device_position(handle));
    int64_t after_poll = now_us();
    int64_t row_us = tick_frames(125) * 1000000 / TEST_RATE;
    EXPECT_EQ(p.order, 0u);
    EXPECT_GE(int64_t(p.row), (before_poll - after_play) / row_us - 1);
    EXPECT_LE(int64_t(p.row), (after_poll - before_play) / row_us + 1);
    EXPECT_GE(p.row, 9u);
}

class MusicOutput : public ::testing::TestWithParam<const char*> {};

// An output whose own thread consumes audio in real time: the SDL2 output on SDL's dummy drivers,
// and the headless one: the row reported has always begun by the time it is reported, rows never
// go back, the end and the slide are reported once heard. The deadlines only stop a broken device
// from hanging.
TEST_P(MusicOutput, ReportsTheRowBeingHeard) {
    const EnvironmentSet video("SDL_VIDEODRIVER", "dummy");
    const EnvironmentSet audio("SDL_AUDIODRIVER", "dummy");
    clock_use_virtual(false);
    ASSERT_TRUE(platform_init(GetParam())) << platform_error();
    headless_set_audio_block(1024);
    ASSERT_TRUE(music_device_init(MUSIC_DEVICE_DEFAULT, TEST_RATE));
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::output);
    std::vector<uint8_t> bytes = s3m_write(steady_song(1, 125, 1)); // 64 rows of 20 ms
    uint32_t handle = music_device_load(bytes.data(), int32_t(bytes.size()), MUSIC_INTERPOLATE);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(music_device_start());
    auto now_us = [] { return perf_counter() * 1000000 / perf_frequency(); };
    int64_t row_us = tick_frames(125) * 1000000 / TEST_RATE;
    int64_t played = now_us();
    ASSERT_TRUE(music_device_play(handle));
    Position last{0, 0};
    while (!music_device_finished(handle) && now_us() - played < 10000000) {
        clock_sleep(3);
        Position p = position_of(music_device_position(handle));
        int64_t elapsed = now_us() - played;
        ASSERT_EQ(p.order, 0u);
        ASSERT_LE(int64_t(p.row) * row_us, elapsed) << "row " << p.row << " is still to come";
        ASSERT_GE(p.row, last.row);
        last = p;
    }
    EXPECT_TRUE(music_device_finished(handle));
    EXPECT_EQ(position_of(music_device_position(handle)), (Position{0, 63}));

    ASSERT_TRUE(music_device_slide_volume(0, 1, 1));
    int64_t slid = now_us();
    while (music_device_is_sliding() && now_us() - slid < 5000000) clock_sleep(3);
    EXPECT_FALSE(music_device_is_sliding());
    music_device_free();
    EXPECT_EQ(music_device_kind(), MusicDeviceKind::none);
    platform_shutdown();
}

INSTANTIATE_TEST_SUITE_P(Outputs, MusicOutput, ::testing::Values("sdl2", "headless"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(MusicDevice, VersionIsTheOneTheShowChecks) {
    EXPECT_EQ(music_device_version(), 0x00040000u);
}

} // namespace

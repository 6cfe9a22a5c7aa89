// The sound library's streams through its mixer: every sample layout and rate, channels named in
// play calls, where a stream's bytes are, and an output thread that pulls the mixer.
#include "platform/headless.h"
#include "platform/system.h"
#include "soundlib/fsound.h"
#include "soundlib/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int32_t OUTPUT_RATE = 44100;

void put16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>* out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A PCM WAVE file of the given layout whose sample bytes are exactly `samples`, with nothing
// after them, so that a read past the data leaves the block.
std::vector<uint8_t> wave_file(int channels, int bits, int rate, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    put32(&file, uint32_t(36 + samples.size()));
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(&file, 16);
    put16(&file, 1);
    put16(&file, uint32_t(channels));
    put32(&file, uint32_t(rate));
    put32(&file, uint32_t(rate * channels * bits / 8));
    put16(&file, uint32_t(channels * bits / 8));
    put16(&file, uint32_t(bits));
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    put32(&file, uint32_t(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

// Sample k of side s (0 left, 1 right) in 16-bit terms, different for every k and side.
int32_t sample_value(int k, int s) {
    return (k * 97 + s * 5000) % 20000 - 10000;
}

// Frames of the given layout holding sample_value; an 8-bit sample keeps the high byte.
std::vector<uint8_t> wave_samples(int channels, int bits, int frames) {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < frames; k++)
        for (int s = 0; s < channels; s++) {
            int32_t value = sample_value(k, s);
            if (bits == 16)
                put16(&bytes, uint32_t(value) & 0xFFFF);
            else
                bytes.push_back(uint8_t((value >> 8) + 128));
        }
    return bytes;
}

int32_t heard_value(int bits, int k, int s) {
    int32_t value = sample_value(k, s);
    return bits == 16 ? value : (value >> 8) * 256;
}

class Mixer : public testing::Test {
  protected:
    // The test pulls the mixer itself, so no output may pull it too.
    void SetUp() override {
        headless_set_audio_block(0);
        ASSERT_EQ(FSOUND_Init__12(OUTPUT_RATE, 8, 0), 1);
    }
    void TearDown() override { FSOUND_Close__0(); }

    FsoundStream* open(const std::vector<uint8_t>& file) {
        return FSOUND_Stream_Open__16(reinterpret_cast<const char*>(file.data()), FSOUND_LOADMEMORY, 0,
                                      int32_t(file.size()));
    }
    std::vector<int16_t> render(int32_t frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        mixer_render(out.data(), frames);
        return out;
    }
};

} // namespace

// Each layout at rates that divide or multiply the output rate: output frame i hears stream frame
// i * rate / 44100, left and right from their own samples (a mono sample on both).
TEST_F(Mixer, EveryLayoutAndRateIsHeardSampleForSample) {
    struct Case {
        int channels, bits, rate;
    };
    const Case cases[] = {
        {1, 8, 44100}, {1, 16, 44100}, {2, 8, 44100}, {2, 16, 44100}, {1, 16, 22050},
        {2, 8, 11025}, {2, 16, 88200}, {1, 8, 88200}, {2, 16, 22050}, {1, 16, 11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.rate);
        const int frames = 300;
        std::vector<uint8_t> file =
            wave_file(c.channels, c.bits, c.rate, wave_samples(c.channels, c.bits, frames));
        FsoundStream* stream = open(file);
        ASSERT_NE(stream, nullptr);
        ASSERT_GE(FSOUND_Stream_Play__8(FSOUND_FREE, stream), 0);
        const int32_t heard_frames = int32_t(int64_t(frames) * OUTPUT_RATE / c.rate);
        std::vector<int16_t> out = render(heard_frames + 50);
        for (int32_t i = 0; i < heard_frames; i++) {
            int k = int(int64_t(i) * c.rate / OUTPUT_RATE);
            ASSERT_EQ(out[size_t(i) * 2], heard_value(c.bits, k, 0)) << "frame " << i;
            ASSERT_EQ(out[size_t(i) * 2 + 1], heard_value(c.bits, k, c.channels == 2 ? 1 : 0))
                << "frame " << i;
        }
        for (int32_t i = heard_frames; i < heard_frames + 50; i++)
            ASSERT_EQ(out[size_t(i) * 2], 0) << "frame " << i;
        EXPECT_EQ(FSOUND_Stream_Stop__4(stream), 1);
    }
}

// A rate that does not divide the output rate still lasts its length in output frames.
TEST_F(Mixer, OddRatesLastTheirLength) {
    for (int rate : {48000, 32000, 8000, 192000, 1000}) {
        SCOPED_TRACE(rate);
        const int frames = 960;
        std::vector<uint8_t> samples(frames * 2 * 2, 0x40);
        std::vector<uint8_t> file = wave_file(2, 16, rate, samples);
        FsoundStream* stream = open(file);
        ASSERT_NE(stream, nullptr);
        ASSERT_GE(FSOUND_Stream_Play__8(FSOUND_FREE, stream), 0);
        const int64_t length = int64_t(frames) * OUTPUT_RATE / rate;
        std::vector<int16_t> out = render(int32_t(length + 10));
        int64_t sounding = 0;
        while (sounding < length + 10 && out[size_t(sounding) * 2] == 0x4040) sounding++;
        EXPECT_GE(sounding, length - 1);
        EXPECT_LE(sounding, length + 1);
    }
}

// Streams on named channels: playing on a taken channel replaces its stream, and stopping the
// replaced stream then leaves the new one sounding.
TEST_F(Mixer, NamedChannelsBelongToTheirLastStream) {
    std::vector<uint8_t> low = wave_file(1, 16, OUTPUT_RATE, std::vector<uint8_t>(4000, 0x01));
    std::vector<uint8_t> high = wave_file(1, 16, OUTPUT_RATE, std::vector<uint8_t>(4000, 0x10));
    FsoundStream* first = open(low);
    FsoundStream* second = open(high);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(FSOUND_Stream_Play__8(3, first), 3);
    EXPECT_EQ(render(1)[0], 0x0101);
    EXPECT_EQ(FSOUND_Stream_Play__8(3, second), 3);
    EXPECT_EQ(render(1)[0], 0x1010);
    EXPECT_EQ(FSOUND_Stream_Stop__4(first), 1);
    EXPECT_EQ(render(1)[0], 0x1010) << "stopping the replaced stream silenced its channel";

    // The replaced stream takes the first free channel, and both sound together.
    EXPECT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, first), 0);
    EXPECT_EQ(render(1)[0], 0x1111);
    // Moved to another named channel, a stream leaves its old one free.
    EXPECT_EQ(FSOUND_Stream_Play__8(5, second), 5);
    EXPECT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, second), 1);
    EXPECT_EQ(FSOUND_Stream_Stop__4(second), 1);
    EXPECT_EQ(render(1)[0], 0x0101);
    EXPECT_EQ(FSOUND_Stream_Stop__4(first), 1);
    EXPECT_EQ(render(1)[0], 0);
    EXPECT_EQ(FSOUND_Stream_Play__8(8, first), -1);
    EXPECT_EQ(FSOUND_GetError__0(), FSOUND_ERR_INVALID_PARAM);
}

// A stream is the length bytes at data + offset: a file behind a 44-byte prefix plays whole, and
// the block ends with the file (under the sanitizers a read past it stops the test).
TEST_F(Mixer, AStreamIsTheLengthBytesAtItsOffset) {
    const int frames = 200;
    const std::vector<uint8_t> file = wave_file(2, 16, OUTPUT_RATE, wave_samples(2, 16, frames));
    for (int32_t offset : {0, 44}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        std::vector<uint8_t> block(size_t(offset), 0xEE);
        block.insert(block.end(), file.begin(), file.end());
        const char* data = reinterpret_cast<const char*>(block.data());
        FsoundStream* stream = FSOUND_Stream_Open__16(data, FSOUND_LOADMEMORY, offset, int32_t(file.size()));
        ASSERT_NE(stream, nullptr) << "error " << FSOUND_GetError__0();
        ASSERT_GE(FSOUND_Stream_Play__8(FSOUND_FREE, stream), 0);
        std::vector<int16_t> out = render(frames + 10);
        for (int32_t i = 0; i < frames; i++)
            ASSERT_EQ(out[size_t(i) * 2], heard_value(16, i, 0)) << "frame " << i;
        for (int32_t i = frames; i < frames + 10; i++) ASSERT_EQ(out[size_t(i) * 2], 0) << "frame " << i;
        EXPECT_EQ(FSOUND_Stream_Stop__4(stream), 1);
        EXPECT_EQ(FSOUND_Stream_Open__16(data, FSOUND_LOADMEMORY, offset, 0), nullptr);
        EXPECT_EQ(FSOUND_GetError__0(), FSOUND_ERR_INVALID_PARAM);
    }
}

// On an output whose own thread pulls the mixer at its rate, as a sound card does, with one
// channel: a stream that ends on that thread frees its channel there, no sooner than its length
// allows, and stopping it afterwards leaves the channel's next stream alone. Under
// ThreadSanitizer any state the two threads share outside the lock is reported.
TEST(MixerOnOutput, StreamsEndOnTheAudioThreadWhileTheCallerPlaysAndStops) {
    ASSERT_TRUE(platform_init("headless"));
    headless_set_audio_block(256);
    ASSERT_EQ(FSOUND_Init__12(OUTPUT_RATE, 1, 0), 1);
    const std::vector<uint8_t> short_file =
        wave_file(2, 16, OUTPUT_RATE, std::vector<uint8_t>(4410 * 4, 0x11));
    const std::vector<uint8_t> long_file =
        wave_file(2, 16, OUTPUT_RATE, std::vector<uint8_t>(441000 * 4, 0x22));
    auto open = [](const std::vector<uint8_t>& file) {
        return FSOUND_Stream_Open__16(reinterpret_cast<const char*>(file.data()), FSOUND_LOADMEMORY, 0,
                                      int32_t(file.size()));
    };
    FsoundStream* brief = open(short_file); // 100 ms
    FsoundStream* steady = open(long_file); // 10 s
    ASSERT_NE(brief, nullptr);
    ASSERT_NE(steady, nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto played = std::chrono::steady_clock::now();
        ASSERT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, brief), 0);
        int32_t channel = FSOUND_Stream_Play__8(FSOUND_FREE, steady);
        EXPECT_EQ(channel, -1) << "the brief stream still plays";
        EXPECT_EQ(FSOUND_GetError__0(), FSOUND_ERR_CHANNEL_ALLOC);
        // The deadline only stops an output that never pulls from hanging the test.
        while (channel < 0 && std::chrono::steady_clock::now() - played < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            channel = FSOUND_Stream_Play__8(FSOUND_FREE, steady);
        }
        ASSERT_EQ(channel, 0) << "the brief stream never ended";
        EXPECT_GE(std::chrono::steady_clock::now() - played, std::chrono::milliseconds(90));
        EXPECT_EQ(FSOUND_Stream_Stop__4(brief), 1);
        EXPECT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, brief), -1)
            << "stopping the ended stream freed the channel";
        EXPECT_EQ(FSOUND_Stream_Stop__4(steady), 1);
    }
    // Stopped with no call in between that takes the lock, after the audio thread has most likely
    // ended the stream: the read of its channel must still be ordered after that thread's write.
    ASSERT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, brief), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(FSOUND_Stream_Stop__4(brief), 1);
    EXPECT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, steady), 0);
    FSOUND_Close__0();
    platform_shutdown();
}

// An output with a rate of its own (the page's) sets the rate the mixer runs at: a 400 ms stream
// asked for at 44100 Hz and played at 88200 Hz still lasts 400 ms, neither the half a mixer at the
// asked rate would take nor the double of one stepping at half its speed. The output keeps an
// absolute schedule, so a loaded machine delays the end only by the polling.
TEST(MixerOnOutput, AnOutputsOwnRateIsTheMixersRate) {
    ASSERT_TRUE(platform_init("headless"));
    headless_set_audio_block(256);
    headless_set_audio_rate(2 * OUTPUT_RATE);
    ASSERT_EQ(FSOUND_Init__12(OUTPUT_RATE, 1, 0), 1);
    const std::vector<uint8_t> file = wave_file(2, 16, OUTPUT_RATE, std::vector<uint8_t>(17640 * 4, 0x11));
    FsoundStream* stream = FSOUND_Stream_Open__16(reinterpret_cast<const char*>(file.data()),
                                                  FSOUND_LOADMEMORY, 0, int32_t(file.size()));
    ASSERT_NE(stream, nullptr);
    const auto played = std::chrono::steady_clock::now();
    ASSERT_EQ(FSOUND_Stream_Play__8(FSOUND_FREE, stream), 0);
    // The stream holds the one channel until the output has played it to its end.
    int32_t channel = -1;
    while (channel < 0 && std::chrono::steady_clock::now() - played < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        channel = FSOUND_Stream_Play__8(FSOUND_FREE, stream);
    }
    const auto lasted = std::chrono::steady_clock::now() - played;
    FSOUND_Close__0();
    headless_set_audio_rate(0);
    platform_shutdown();
    ASSERT_EQ(channel, 0) << "the stream never ended: the output was not used";
    EXPECT_GE(lasted, std::chrono::milliseconds(360));
    EXPECT_LT(lasted, std::chrono::milliseconds(600));
}

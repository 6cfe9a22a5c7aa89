// Ogg Vorbis streams through the sound library beside WAVE ones: decoded and played as long as
// the samples they were made from and sounding like them, and refused whole when cut or damaged.
#include "content/plugin/plugin_content.h"
#include "platform/headless.h"
#include "soundlib/fsound.h"
#include "soundlib/mixer.h"
#include "tests/soundlib/audio_levels.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t RATE = 44100;
constexpr size_t FRAMES = 2 * RATE;

// Two seconds of 440 Hz on the left and 660 Hz on the right (a mono tone is the left one),
// rising in over 10 ms so that the tone starts without a click.
std::vector<int16_t> tone(int channels) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < FRAMES; i++) {
        const double t = double(i) / RATE;
        const double rise = std::fmin(1.0, t / 0.01);
        for (int c = 0; c < channels; c++)
            samples.push_back(int16_t(std::lround(12000 * rise * std::sin(2 * M_PI * (c ? 660 : 440) * t))));
    }
    return samples;
}

// The mixer's output for a stream played alone from its start, frames + 4096 frames long.
std::vector<int16_t> played(FsoundStream* stream) {
    std::vector<int16_t> out((FRAMES + 4096) * 2);
    EXPECT_EQ(FSOUND_Stream_Play__8(0, stream), 0);
    mixer_render(out.data(), int32_t(out.size() / 2));
    EXPECT_EQ(FSOUND_Stream_Stop__4(stream), 1);
    return out;
}

class VorbisStream : public testing::Test {
  protected:
    void SetUp() override {
        headless_set_audio_block(0);
        ASSERT_EQ(FSOUND_Init__12(RATE, 8, 0), 1);
    }
    void TearDown() override { FSOUND_Close__0(); }

    // Opens bytes held in a block of exactly their size, so that a read past it is caught.
    FsoundStream* open(const std::vector<uint8_t>& bytes) {
        blocks.push_back(bytes);
        return FSOUND_Stream_Open__16(reinterpret_cast<const char*>(blocks.back().data()), FSOUND_LOADMEMORY,
                                      0, int32_t(blocks.back().size()));
    }
    std::vector<std::vector<uint8_t>> blocks;
};

TEST_F(VorbisStream, PlaysAsLongAsItsSamplesAndSoundsLikeThemBesideTheWaveOfThem) {
    blocks.reserve(4);
    for (int channels : {1, 2}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const std::vector<int16_t> samples = tone(channels);
        const std::vector<uint8_t> ogg = vorbis_encode(samples.data(), FRAMES, channels, RATE, MUSIC_VORBIS);
        ASSERT_FALSE(ogg.empty());
        EXPECT_LT(ogg.size(), FRAMES * channels * 2 / 8) << "the stream is compressed";
        FsoundStream* compressed = open(ogg);
        ASSERT_NE(compressed, nullptr);
        EXPECT_EQ(FSOUND_GetError__0(), FSOUND_ERR_NONE);
        FsoundStream* wave = open(wave_file(samples, channels, RATE));
        ASSERT_NE(wave, nullptr);

        // Both sides of the output, from the one side of a mono stream or each side of a stereo one.
        std::vector<int16_t> meant(FRAMES * 2);
        for (size_t i = 0; i < FRAMES * 2; i++) meant[i] = samples[channels == 2 ? i : i / 2];
        const std::vector<int16_t> from_wave = played(wave);
        EXPECT_EQ(std::memcmp(from_wave.data(), meant.data(), FRAMES * 4), 0);
        const std::vector<int16_t> from_ogg = played(compressed);
        // The decoded stream ends where the samples end, and its waves lie on the original's.
        for (size_t i = FRAMES * 2; i < from_ogg.size(); i++)
            ASSERT_EQ(from_ogg[i], 0) << "after the end, at " << i;
        EXPECT_NE(from_ogg[FRAMES * 2 - 2 - 2 * 441], 0) << "10 ms before the end";
        EXPECT_LT(difference_level(meant.data(), from_ogg.data(), FRAMES * 2), -20.0);
        const AudioLevels heard = audio_levels(from_ogg.data(), FRAMES, RATE);
        const AudioLevels wanted = audio_levels(meant.data(), FRAMES, RATE);
        EXPECT_NEAR(heard.loudness, wanted.loudness, 0.2);
        // Both tones lie in the octave band of 500 Hz, and the bands beside it stay quiet.
        EXPECT_NEAR(heard.bands[4], wanted.bands[4], 0.5);
        EXPECT_LT(heard.bands[3], heard.bands[4] - 40);
        EXPECT_LT(heard.bands[5], heard.bands[4] - 40);
    }
}

// The offset of the last page: the last "OggS" capture pattern.
size_t last_page(const std::vector<uint8_t>& ogg) {
    for (size_t at = ogg.size() - 4; at > 0; at--)
        if (std::memcmp(ogg.data() + at, "OggS", 4) == 0) return at;
    return 0;
}

// The stream's first page alone, under another serial number and marked as the last, with its
// checksum set right: a stream whose headers stop after the first.
std::vector<uint8_t> headers_cut_stream(const std::vector<uint8_t>& ogg) {
    const size_t header = 27 + ogg[26];
    size_t body = 0;
    for (size_t s = 27; s < header; s++) body += ogg[s];
    std::vector<uint8_t> page(ogg.begin(), ogg.begin() + long(header + body));
    page[5] |= 0x04;
    page[14] ^= 0x5a;
    ogg_page view{page.data(), long(header), page.data() + header, long(body)};
    ogg_page_checksum_set(&view);
    return page;
}

TEST_F(VorbisStream, ACutOrDamagedStreamIsRefusedWithTheFormatError) {
    const std::vector<int16_t> samples = tone(2);
    const std::vector<uint8_t> ogg = vorbis_encode(samples.data(), FRAMES, 2, RATE, MUSIC_VORBIS);
    ASSERT_GT(ogg.size(), 8192u);
    auto cut = [&](size_t size) { return std::vector<uint8_t>(ogg.begin(), ogg.begin() + long(size)); };
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> bytes = ogg;
        bytes[at] ^= 0x20;
        return bytes;
    };
    std::vector<uint8_t> trailing = ogg;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    std::vector<uint8_t> chained = ogg;
    chained.insert(chained.end(), ogg.begin(), ogg.end());
    std::vector<uint8_t> chained_cut = ogg;
    const std::vector<uint8_t> cut_link = headers_cut_stream(ogg);
    chained_cut.insert(chained_cut.end(), cut_link.begin(), cut_link.end());
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"the capture pattern alone", cut(4)},
        {"cut in the headers", cut(200)},
        {"cut in an audio page", cut(ogg.size() * 2 / 3)},
        {"cut one byte short", cut(ogg.size() - 1)},
        {"its last page dropped", cut(last_page(ogg))},
        {"a byte of the codebooks changed", flipped(1000)},
        {"a byte of audio changed", flipped(ogg.size() / 2)},
        {"a byte of the last page's header changed", flipped(last_page(ogg) + 5)},
        {"bytes after the last page", trailing},
        {"a second stream after the first", chained},
        {"a second stream whose headers stop after its first page", chained_cut},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(open(c.bytes), nullptr) << c.what;
        EXPECT_EQ(FSOUND_GetError__0(), FSOUND_ERR_FILE_FORMAT) << c.what;
    }
    // The whole stream still opens.
    EXPECT_NE(open(ogg), nullptr);
    EXPECT_EQ(FSOUND_GetError__0(), FSOUND_ERR_NONE);
}

} // namespace

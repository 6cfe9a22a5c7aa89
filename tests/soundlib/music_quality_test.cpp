// The plug-in's music as carried (Ogg Vorbis) against its uncompressed original over the first
// 20 seconds: the same loudness, the same level in every octave band, the same spectrogram.
#include "soundlib/vorbis.h"
#include "soundlib/wave.h"
#include "tests/soundlib/audio_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t COMPARED_FRAMES = 20 * 44100;

std::vector<uint8_t> file_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(MusicQuality, TheCarriedMusicSoundsLikeItsOriginal) {
    const std::vector<uint8_t> original_file = file_read(TVK_PLUGIN_LOOSE "/music.wav");
    const std::vector<uint8_t> carried_file = file_read(TVK_PLUGIN_LOOSE "/music.ogg");
    WaveInfo original{}, carried{};
    ASSERT_EQ(wave_parse(original_file.data(), original_file.size(), &original), nullptr);
    uint8_t* pcm = nullptr;
    ASSERT_EQ(vorbis_decode(carried_file.data(), carried_file.size(), &carried, &pcm), nullptr);
    EXPECT_EQ(carried.channels, original.channels);
    EXPECT_EQ(carried.rate, original.rate);
    EXPECT_EQ(carried.frames, original.frames) << "the decoded stream is as long as the original";
    ASSERT_GE(carried.frames, COMPARED_FRAMES);
    const std::vector<int16_t> before = samples_read(original.samples, COMPARED_FRAMES * 2);
    const std::vector<int16_t> after = samples_read(carried.samples, COMPARED_FRAMES * 2);
    free(pcm);

    const AudioLevels heard = audio_levels(after.data(), COMPARED_FRAMES, carried.rate);
    const AudioLevels meant = audio_levels(before.data(), COMPARED_FRAMES, original.rate);
    EXPECT_NEAR(heard.loudness, meant.loudness, 1.0);
    for (int b = 0; b < OCTAVE_BANDS; b++)
        EXPECT_NEAR(heard.bands[b], meant.bands[b], 1.0)
            << "octave band " << b << " (" << 31.5 * std::exp2(b) << " Hz)";
    // Second by second, every band within 30 dB of the second's loudest stays within 3 dB.
    ASSERT_EQ(heard.seconds.size(), meant.seconds.size());
    for (size_t s = 0; s < meant.seconds.size(); s++) {
        const double loudest = *std::max_element(meant.seconds[s].begin(), meant.seconds[s].end());
        for (int b = 0; b < OCTAVE_BANDS; b++) {
            if (meant.seconds[s][b] > loudest - 30) {
                EXPECT_NEAR(heard.seconds[s][b], meant.seconds[s][b], 3.0)
                    << "second " << s << ", band " << b;
            }
        }
    }
    // The waves themselves line up: no delay, no drift.
    EXPECT_LT(difference_level(before.data(), after.data(), before.size()), -10.0);
}

} // namespace

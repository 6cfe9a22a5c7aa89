// The music of the plug-in's capture as the sound library writes it: exactly as long as the
// capture session's order says, from the stream's start, and the order answered.
#include "platform/capture_music.h"
#include "platform/headless.h"
#include "platform/wave_write.h"
#include "soundlib/fsound.h"
#include "soundlib/wave.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t RATE = 44100;

// A stereo 16-bit WAVE file of frames frames, each sample different from its neighbours.
std::vector<uint8_t> wave_file(int32_t frames) {
    std::vector<int16_t> samples(size_t(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 37 % 50000 - 25000);
    std::vector<uint8_t> file(WAVE_HEADER_BYTES + samples.size() * 2);
    wave_header_write(file.data(), 2, RATE, uint32_t(samples.size() * 2));
    wave_samples_write(samples.data(), samples.size(), file.data() + WAVE_HEADER_BYTES);
    return file;
}

// Plays the file from its start and stops it, as the plug-in does around its frames.
void play_and_stop(const std::vector<uint8_t>& file) {
    headless_set_audio_block(0);
    ASSERT_EQ(FSOUND_Init__12(RATE, 32, 0), 1);
    FsoundStream* stream = FSOUND_Stream_Open__16(reinterpret_cast<const char*>(file.data()),
                                                  FSOUND_LOADMEMORY, 0, int32_t(file.size()));
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(FSOUND_Stream_Play__8(FSOUND_FREE, stream), 0);
    EXPECT_EQ(FSOUND_Stream_Stop__4(stream), 1);
    FSOUND_Close__0();
}

// The frames of the order at its rate, in output frames (whole ones), from the music's start.
TEST(CaptureWriter, WritesAsMuchMusicAsTheOrderedFramesLastFromItsStart) {
    const std::vector<uint8_t> music = wave_file(40000);
    const struct {
        int64_t frames, fps;
        size_t heard;
    } rows[] = {{7, 10, 30870}, {1, 11, 4009}, {30, 60, 22050}, {0, 30, 0}};
    for (const auto& row : rows) {
        TempDir dir;
        music_order_place({row.frames, row.fps, (dir.path / "music.wav").string()});
        play_and_stop(music);
        std::string why;
        EXPECT_EQ(music_order_answer_take(&why), MusicAnswer::written) << why;
        const std::string heard = file_bytes("music.wav");
        ASSERT_EQ(heard.size(), WAVE_HEADER_BYTES + row.heard * 4) << row.frames << " at " << row.fps;
        WaveInfo wave{};
        ASSERT_EQ(wave_parse(reinterpret_cast<const uint8_t*>(heard.data()), heard.size(), &wave), nullptr);
        EXPECT_EQ(wave.rate, RATE);
        EXPECT_EQ(wave.channels, 2);
        EXPECT_EQ(
            heard.substr(WAVE_HEADER_BYTES),
            std::string(music.begin() + WAVE_HEADER_BYTES, music.begin() + WAVE_HEADER_BYTES + row.heard * 4))
            << row.frames << " at " << row.fps;
    }
}

// Without an order the library writes nothing; a file it cannot make is answered with the reason,
// and a name that was taken stays as it was.
TEST(CaptureWriter, WritesOnlyWhatIsOrderedAndAnswersWhyNot) {
    const std::vector<uint8_t> music = wave_file(1000);
    TempDir dir;
    music_order_place({});
    play_and_stop(music);
    EXPECT_EQ(folder_names("."), std::set<std::string>{});
    std::string why;
    EXPECT_EQ(music_order_answer_take(&why), MusicAnswer::none);

    std::ofstream("music.wav") << "earlier";
    music_order_place({1, 10, "music.wav"});
    play_and_stop(music);
    EXPECT_EQ(music_order_answer_take(&why), MusicAnswer::failed);
    EXPECT_EQ(why, "File exists");
    EXPECT_EQ(file_bytes("music.wav"), "earlier");
}

} // namespace

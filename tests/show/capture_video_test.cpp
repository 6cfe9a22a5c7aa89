// The capture's show.mp4, made through ffmpeg: as long as the frames captured, each the window's
// sharp picture at 1440x1080 with square pixels, the music in it, and the same bytes from two
// captures.
#include "tests/support/temp_dir.h"
#include "tests/support/tool_missing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A number ffprobe prints for one entry of one stream ("v:0", "a:0"); NaN when there is none.
double probed(const std::string& file, const char* stream, const char* entry) {
    const std::string text =
        command_output("ffprobe -v error -select_streams " + std::string(stream) +
                       " -count_frames -show_entries stream=" + entry + " -of csv=p=0 " + file);
    return text.empty() ? NAN : std::atof(text.c_str());
}

// The least mean PSNR, in dB, of the video's frames against the window's picture.
constexpr double PSNR_LEAST = 31.0;

// Root mean square of 16-bit samples.
double samples_rms(const std::string& bytes, size_t from) {
    double sum = 0;
    size_t count = 0;
    for (size_t at = from; at + 2 <= bytes.size(); at += 2, ++count) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        sum += double(sample) * sample;
    }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

TEST(CaptureVideo, HoldsEveryFrameAndTheMusicAndRepeatsByteForByte) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") != 0)
        TOOL_MISSING("ffmpeg is not installed (scripts/install-deps.sh test installs it)");
    TempDir dir;
    std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
    // The whole show on a 10 Hz clock, one frame in 20 kept: a video of one frame in two seconds.
    for (const char* folder : {"a", "b"}) {
        const std::string run = std::string(TVK_RUN_DIR) + "/player --capture " + folder +
                                " --fps 10 --capture-every 20 >/dev/null 2>" + folder + ".txt";
        ASSERT_EQ(std::system(run.c_str()), 0) << file_bytes(std::string(folder) + ".txt");
    }
    const std::string video = file_bytes("a/show.mp4");
    ASSERT_GT(video.size(), 1000u);
    EXPECT_TRUE(video == file_bytes("b/show.mp4")) << "two captures gave different videos";
    EXPECT_FALSE(std::filesystem::exists("a/video.mp4"));

    // 1440x1080 with square pixels, 4:2:0 tagged BT.709, and each frame close to the PNG frame of a
    // capture at that size (the window's picture): 4:2:0 and the encoder lose a little, a wrong
    // colour matrix, plane or place far more.
    EXPECT_EQ(
        command_output("ffprobe -v error -select_streams v:0 -show_entries "
                       "stream=width,height,sample_aspect_ratio,pix_fmt,color_space -of csv=p=0 a/show.mp4"),
        "1440,1080,1:1,yuv420p,bt709\n");
    const std::string pictures =
        "PATH=/usr/bin/nonexistent " + std::string(TVK_RUN_DIR) +
        "/player --capture sharp --capture-size 1440x1080 --fps 10 --capture-every 20";
    ASSERT_EQ(std::system((pictures + " >/dev/null 2>&1").c_str()), 0);
    const std::string compared =
        command_output("ffmpeg -nostdin -i a/show.mp4 -i sharp/frame-%06d.png -lavfi "
                       "'[0:v]settb=1,setpts=N,scale=in_color_matrix=bt709:in_range=tv,format=rgb24[a];[1:v]"
                       "settb=1,setpts=N,"
                       "format=rgb24[b];[a][b]psnr' "
                       "-f null - 2>&1");
    const size_t average = compared.find("average:");
    ASSERT_NE(average, std::string::npos) << compared;
    EXPECT_GT(std::atof(compared.c_str() + average + 8), PSNR_LEAST) << compared;

    // As many pictures as the run wrote, each shown for two seconds.
    const std::string errors = file_bytes("a.txt");
    const size_t said = errors.rfind("frames ");
    ASSERT_NE(said, std::string::npos) << errors;
    const int written = std::atoi(errors.c_str() + said + 7);
    EXPECT_GT(written, 50);
    EXPECT_EQ(probed("a/show.mp4", "v:0", "nb_read_frames"), double(written));
    EXPECT_NEAR(probed("a/show.mp4", "v:0", "duration"), 2.0 * written, 0.01);

    // The music: as long as show.wav and as loud (the encoder changes the samples, not their power).
    const std::string wav = file_bytes("a/show.wav");
    ASSERT_GT(wav.size(), 44u);
    const double wav_seconds = double(wav.size() - 44) / (44100.0 * 4);
    EXPECT_NEAR(probed("a/show.mp4", "a:0", "duration"), wav_seconds, 0.05);
    const std::string heard =
        command_output("ffmpeg -v error -i a/show.mp4 -map 0:a -f s16le -ac 2 -ar 44100 - 2>/dev/null");
    const double wav_rms = samples_rms(wav, 44), heard_rms = samples_rms(heard, 0);
    EXPECT_GT(wav_rms, 500.0);
    EXPECT_NEAR(heard_rms / wav_rms, 1.0, 0.05) << heard_rms << " against " << wav_rms;
}

} // namespace

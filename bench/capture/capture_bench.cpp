// The whole show captured as a video at 1440x1080 and 2880x2160: the time as a ratio of the show's
// own length, the file's size, and how close chosen frames are to the window's sharp picture (PSNR
// of the decoded frame against the sharply scaled PNG frame), and to a soft (bilinear) scale of
// the same 320x200 frame, which the sharp picture must beat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string run_dir = TVK_RUN_DIR;
// The frames compared, one in 600 of the show at 60 frames a second: the PNG captures keep
// frame 600k as frame-00000k.png.
constexpr int KEPT_EVERY = 600;
constexpr int CHECKED[] = {2, 5, 8, 11};

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The RGB PSNR of the video's frame number against a picture (scaled to a size "W:H" bilinearly when
// one is given), as ffmpeg's psnr filter gives it.
double psnr(const std::string& video, int frame, const std::string& picture, const std::string& scale = "") {
    const std::string graph = "[0:v]select=eq(n\\," + std::to_string(frame) +
                              "),scale=in_color_matrix=bt709:in_range=tv,format=rgb24[a];[1:v]" +
                              (scale.empty() ? "" : "scale=" + scale + ":flags=bilinear,") +
                              "format=rgb24[b];[a][b]psnr";
    const std::string text = output_of("ffmpeg -nostdin -i " + video + " -i " + picture + " -lavfi '" +
                                       graph + "' -f null - 2>&1");
    const size_t at = text.find("average:");
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + 8);
}

void whole_show_captured(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    char pattern[] = "/tmp/tvk-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    std::filesystem::create_symlink(run_dir + "/part2.dat", folder / "part2.dat");
    const std::string in_folder = "cd " + folder.string() + " && ";
    // The references, as picture files (no ffmpeg on the path): sharp at the size, and the frames'
    // own 320x200, which ffmpeg scales softly.
    const std::string no_ffmpeg = "PATH=/usr/bin/nonexistent " + run_dir + "/player --capture-every " +
                                  std::to_string(KEPT_EVERY) + " --capture ";
    std::system((in_folder + no_ffmpeg + "sharp --capture-size " + size + " 2>/dev/null").c_str());
    std::system((in_folder + no_ffmpeg + "own 2>/dev/null").c_str());
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder / "video");
        const auto start = std::chrono::steady_clock::now();
        std::system((in_folder + run_dir + "/player --capture video --capture-size " + size + " 2>/dev/null")
                        .c_str());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    const std::string video = (folder / "video/show.mp4").string();
    const double show_seconds =
        double(std::filesystem::file_size(folder / "video/show.wav") - 44) / (44100.0 * 4);
    state.counters["ratio"] = seconds / show_seconds;
    state.counters["MB"] = double(std::filesystem::file_size(video)) / 1e6;
    double worst_sharp = 1e9, worst_margin = 1e9;
    for (int kept : CHECKED) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", kept);
        const double sharp = psnr(video, kept * KEPT_EVERY, folder.string() + "/sharp" + name);
        const double soft = psnr(video, kept * KEPT_EVERY, folder.string() + "/own" + name,
                                 std::to_string(width) + ":" + std::to_string(height));
        state.counters["dB_sharp_" + std::to_string(kept * KEPT_EVERY)] = sharp;
        state.counters["dB_soft_" + std::to_string(kept * KEPT_EVERY)] = soft;
        worst_sharp = std::min(worst_sharp, sharp);
        worst_margin = std::min(worst_margin, sharp - soft);
    }
    state.counters["dB_sharp_worst"] = worst_sharp;
    state.counters["dB_margin_worst"] = worst_margin;
    std::filesystem::remove_all(folder);
}
BENCHMARK(whole_show_captured)
    ->Args({1440, 1080})
    ->Args({2880, 2160})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

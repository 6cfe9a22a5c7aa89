// The whole show run headless on the virtual clock: the stretches in order at their music
// positions, the end, and captures that repeat byte for byte.
#include "player/runtime/stretch.h"
#include "player/runtime/timeline.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct TraceLine {
    std::string what;
    int stretch;
    unsigned frame;
    int clock;
    unsigned order, row;
};

// Runs the built player in the current folder with the show's archive; its stdout and exit status.
int player_run(const std::string& options, std::string* out) {
    std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
    const std::string command = std::string(TVK_RUN_DIR) + "/player " + options + " 2>stderr.txt";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
    const int status = pclose(pipe);
    std::filesystem::remove("part2.dat");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<TraceLine> trace_parse(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        TraceLine t = {};
        char what[16] = {};
        if (std::sscanf(line.c_str(), "stretch %d frame %u clock %d order %u row %u", &t.stretch, &t.frame, &t.clock,
                        &t.order, &t.row) == 5) {
            t.what = "stretch";
        } else if (std::sscanf(line.c_str(), "%15s frame %u clock %d order %u row %u", what, &t.frame, &t.clock,
                               &t.order, &t.row) == 5 &&
                   std::string(what) == "end") {
            t.what = "end";
            t.stretch = -1;
        } else {
            continue;
        }
        lines.push_back(t);
    }
    return lines;
}

bool archive_built() { return std::filesystem::exists(std::string(TVK_RUN_DIR) + "/part2.dat"); }

TEST(Show, PlaysEveryStretchInOrderAtItsMusicPositionAndEnds) {
    if (!archive_built()) GTEST_SKIP() << "no part2.dat in the run folder";
    TempDir dir;
    std::string out;
    ASSERT_EQ(player_run("--headless --trace", &out), 0) << file_bytes("stderr.txt");
    const std::vector<TraceLine> trace = trace_parse(out);
    ASSERT_EQ(trace.size(), 15u) << out;
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(trace[i].what, "stretch");
        EXPECT_EQ(trace[i].stretch, i);
        if (i > 0) {
            EXPECT_GT(trace[i].frame, trace[i - 1].frame) << "stretch " << i << " drew no frame before";
        }
    }
    EXPECT_EQ(trace[1].order, 1u);
    EXPECT_EQ(trace[1].row, 0u);
    EXPECT_EQ(trace[2].order, 2u);
    EXPECT_EQ(trace[3].order, 2u);
    EXPECT_GE(trace[3].row, 43u);
    // The zoom cycle ends within a second of show clock after row 43.
    EXPECT_LE(trace[4].clock - trace[3].clock, 4000 + 4 * 17);
    const unsigned orders[] = {0, 1, 2, 2, 2, 3, 5, 6, 8, 10, 11, 13, 15, 16};
    for (int i = 5; i < 14; ++i) EXPECT_EQ(trace[i].order, orders[i]) << "stretch " << i;
    EXPECT_EQ(trace[14].what, "end");
    EXPECT_EQ(trace[14].order, 16u);
    EXPECT_EQ(trace[14].row, 30u);
}

// Whatever the frame rate, every stretch gets its turn and the show ends where its music says.
TEST(Show, ReachesTheGreetingAndItsEndAtEveryFrameRate) {
    if (!archive_built()) GTEST_SKIP() << "no part2.dat in the run folder";
#if defined(__SANITIZE_ADDRESS__)
    const std::vector<int> rates = {1, 3, 7, 9, 60, 120}; // the sanitizers make every frame slow
#else
    std::vector<int> rates;
    for (int fps = 1; fps <= 120; ++fps) rates.push_back(fps);
#endif
    for (int fps : rates) {
        TempDir dir;
        std::string out;
        ASSERT_EQ(player_run("--headless --trace --fps " + std::to_string(fps), &out), 0) << fps;
        const std::vector<TraceLine> trace = trace_parse(out);
        ASSERT_EQ(trace.size(), 15u) << "fps " << fps << "\n" << out;
        EXPECT_EQ(trace[13].stretch, 13) << fps;
        EXPECT_EQ(trace[13].order, 16u) << fps;
        // The zoom's last cycle takes at most a second (4000 counts) and the frames around it.
        const int32_t frame = 4000 / fps + 1;
        EXPECT_LE(trace[4].clock - trace[3].clock, 4000 + 2 * frame) << "fps " << fps << "\n" << out;
        EXPECT_EQ(trace[14].what, "end") << fps;
        EXPECT_EQ(trace[14].order, 16u) << fps;
        // The end is read on the first frame at row 30 or later; a row lasts 6 ticks of 2.5/132 s.
        const unsigned rows_a_frame = unsigned(132.0 / 15.0 / fps) + 1;
        EXPECT_GE(trace[14].row, 30u) << fps;
        EXPECT_LE(trace[14].row, 30u + rows_a_frame) << fps;
    }
}

TEST(Show, TwoCapturesGiveIdenticalFiles) {
    if (!archive_built()) GTEST_SKIP() << "no part2.dat in the run folder";
    TempDir dir;
    std::string out;
    // No ffmpeg on the path: frames come as PNG files, which are easy to compare.
    setenv("PATH", "/usr/bin/nonexistent", 1);
    for (const char* folder : {"a", "b"})
        ASSERT_EQ(player_run(std::string("--capture ") + folder + " --fps 10 --capture-every 100", &out), 0)
            << file_bytes("stderr.txt");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("a")) {
        const std::string name = entry.path().filename();
        EXPECT_EQ(file_bytes(entry.path()), file_bytes("b/" + name)) << name;
        files++;
    }
    EXPECT_TRUE(std::filesystem::exists("a/show.wav"));
    EXPECT_TRUE(std::filesystem::exists("a/frame-000000.png"));
    EXPECT_GT(files, 5);
}

// Frames at fixed times of the headless show against the stored expectation. When a change to the
// show's code or art is meant to change what it draws, make the expectation anew with
//   (cd build/release/run && ./player --frame-hashes 250) > tests/show/frame_hashes.txt
TEST(Show, FramesAtFixedTimesMatchTheStoredExpectation) {
    if (!archive_built()) GTEST_SKIP() << "no part2.dat in the run folder";
    TempDir dir;
    std::string out;
    ASSERT_EQ(player_run("--frame-hashes 250", &out), 0) << file_bytes("stderr.txt");
    EXPECT_EQ(out, file_bytes(std::string(TVK_SOURCE_DIR) + "/tests/show/frame_hashes.txt"));
}

TEST(Timeline, ARowPastTheEndOfTheZoomLetsStretchTwoRunOneFrame) {
    // Stretch 1 reading order 2 with the row already past 43 ends, and stretch 2 is met at once.
    EXPECT_TRUE(stretch_end_met(timeline_stretch(1), 2, 50));
    EXPECT_TRUE(stretch_end_met(timeline_stretch(2), 2, 50));
    EXPECT_FALSE(stretch_end_met(timeline_stretch(1), 1, 63));
    EXPECT_FALSE(stretch_end_met(timeline_stretch(2), 2, 42));
    EXPECT_TRUE(stretch_end_met(timeline_stretch(0), 1, 0));
    EXPECT_FALSE(stretch_end_met(timeline_stretch(0), 0, 63));
    EXPECT_TRUE(stretch_end_met(timeline_stretch(13), 16, 30));
    EXPECT_FALSE(stretch_end_met(timeline_stretch(13), 16, 29));
    EXPECT_EQ(timeline_stretch_count(), 14);
}

TEST(Timeline, TheZoomFallsEachSecondAndJumpsBack) {
    const struct {
        int32_t clock, t0;
        float z;
    } cases[] = {
        {1000, 1000, 0.99975f}, {1001, 1000, 0.9995f}, {4999, 1000, 0.0f}, {5000, 1000, 0.99975f},
        {3000, 1000, 0.49975f}, {int32_t(0x80000000u), int32_t(0x7FFFFFFFu), 0.9995f}, // across the sign change
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(timeline_zoom_factor(c.clock, c.t0), c.z) << c.clock;
}

} // namespace

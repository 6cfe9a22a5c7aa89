// Captures at a size of their own: the sizes refused before anything is written, and frames of
// both programs that are the window's picture at that size, 4:3 and sharply scaled between black
// bars; the progress a terminal and a log are told.
#include "platform/capture_session.h"
#include "platform/session_settings.h"
#include "platform/sharp_scale.h"
#include "tests/support/capture_frames.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pty.h>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string run_dir = TVK_RUN_DIR;

// Runs a program of the run folder in the working folder, with the show's archive beside it and no
// ffmpeg on the path, so that the frames come as picture files; the output is its stderr.
CommandRun program_run(const char* program, const std::string& options, const std::string& environment = "") {
    if (!std::filesystem::exists("part2.dat"))
        std::filesystem::create_symlink(run_dir + "/part2.dat", "part2.dat");
    return command_run("{ PATH=/usr/bin/nonexistent " + environment + " " + run_dir + "/" + program + " " +
                       options + " 2>&1 >/dev/null; }");
}

// What the window shows of a frame in a client area of width x height: the frame sharply scaled
// into the largest 4:3 rectangle, centred, black around it.
std::vector<uint32_t> window_picture(const std::vector<uint32_t>& frame, int32_t frame_w, int32_t frame_h,
                                     int32_t width, int32_t height) {
    int32_t w, h;
    picture_fit(width, height, 4, 3, &w, &h);
    SharpScale scale{};
    sharp_scale_prepare(&scale, frame_w, frame_h, w, h);
    std::vector<uint32_t> picture(size_t(width) * size_t(height), 0);
    sharp_scale_run(&scale, frame.data(), frame_w,
                    reinterpret_cast<uint8_t*>(picture.data() + size_t((height - h) / 2) * size_t(width) +
                                               size_t((width - w) / 2)),
                    width * 4);
    return picture;
}

using FrameRead = std::vector<uint32_t> (*)(const std::string&, int32_t*, int32_t*);

// Every frame of folder sized against the window's picture of the same frame of the folder
// own: as many, each of width x height and equal to it.
void frames_expect_window_pictures(const char* pattern, FrameRead read, const std::string& own,
                                   const std::string& sized, int32_t width, int32_t height) {
    char name[32];
    int32_t count = 0;
    for (;; ++count) {
        std::snprintf(name, sizeof name, pattern, count);
        if (!std::filesystem::exists(own + "/" + name)) break;
        int32_t frame_w = 0, frame_h = 0, got_w = 0, got_h = 0;
        const std::vector<uint32_t> frame = read(file_bytes(own + "/" + name), &frame_w, &frame_h);
        const std::vector<uint32_t> got = read(file_bytes(sized + "/" + name), &got_w, &got_h);
        ASSERT_FALSE(frame.empty()) << own << "/" << name;
        ASSERT_EQ(got_w, width) << sized << "/" << name;
        ASSERT_EQ(got_h, height) << sized << "/" << name;
        EXPECT_TRUE(got == window_picture(frame, frame_w, frame_h, width, height)) << sized << "/" << name;
    }
    EXPECT_GT(count, 5) << own;
    std::snprintf(name, sizeof name, pattern, count);
    EXPECT_FALSE(std::filesystem::exists(sized + "/" + name)) << "more frames in " << sized;
}

TEST(CaptureSize, OnlyWxHWithinTheSizesIsTaken) {
    const struct {
        const char* text;
        int32_t width, height; // 0 when refused
    } cases[] = {
        {"1440x1080", 1440, 1080},
        {"320x200", 320, 200},
        {"3840x2880", 3840, 2880},
        {"1000x1000", 1000, 1000},
        {"319x200", 0, 0},
        {"320x199", 0, 0},
        {"3841x2880", 0, 0},
        {"3840x2881", 0, 0},
        {"1440", 0, 0},
        {"1440x", 0, 0},
        {"x1080", 0, 0},
        {"1440X1080", 0, 0},
        {" 1440x1080", 0, 0},
        {"1440x1080 ", 0, 0},
        {"1440x-1080", 0, 0},
        {"-1440x1080", 0, 0},
        {"1440x1080x2", 0, 0},
        {"", 0, 0},
        {"99999999999x1080", 0, 0},
    };
    for (const auto& c : cases) {
        int32_t width = 0, height = 0;
        EXPECT_EQ(capture_size_parse(c.text, &width, &height), c.width != 0) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
    int32_t width = 0, height = 0;
    EXPECT_FALSE(capture_size_parse(nullptr, &width, &height));
}

// A size either program refuses ends the run with one line and status 2 before the capture's folder
// is made.
TEST(CaptureSize, AWrongSizeIsRefusedBeforeAnythingIsWritten) {
    for (const char* program : {"player", "part1-host"})
        for (const char* size : {"--capture-size 4000x3000", "--capture-size=1440", "--capture-size"}) {
            TempDir dir;
            const CommandRun run = program_run(program, std::string("--capture out ") + size);
            EXPECT_EQ(run.status, 2) << program << " " << size;
            EXPECT_EQ(run.output,
                      std::string(program) + ": --capture-size needs WxH from 320x200 to 3840x2880\n");
            EXPECT_FALSE(std::filesystem::exists("out")) << program << " " << size;
        }
}

// The player's PNG frames at a size are its 320x200 frames as the window shows them at that size:
// bars above and below in a square, none at 4:3.
TEST(CaptureSize, ThePlayersFramesAreTheWindowsPictureAtTheSize) {
    TempDir dir;
    const std::string every = " --fps 10 --capture-every 100";
    ASSERT_EQ(program_run("player", "--capture own" + every).status, 0);
    for (const auto& [width, height] : {std::pair{1000, 1000}, {1440, 1080}}) {
        const std::string sized = std::to_string(width) + "x" + std::to_string(height);
        const CommandRun run =
            program_run("player", "--capture " + sized + " --capture-size " + sized + every);
        ASSERT_EQ(run.status, 0) << run.output;
        frames_expect_window_pictures("frame-%06d.png", png_pixels_read, "own", sized, width, height);
        EXPECT_EQ(file_bytes("own/show.wav"), file_bytes(sized + "/show.wav"));
    }
}

// The plug-in's TGA frames of 320x240 at 900x600: bars left and right.
TEST(CaptureSize, ThePlugInsFramesAreTheWindowsPictureAtTheSize) {
    TempDir dir;
    const std::string options = " --fps 10";
    const std::string early = std::string(ESCAPE_VARIABLE) + "=3000";
    ASSERT_EQ(program_run("part1-host", "--capture own" + options, early).status, 0);
    const CommandRun run =
        program_run("part1-host", "--capture sized --capture-size 900x600" + options, early);
    ASSERT_EQ(run.status, 0) << run.output;
    frames_expect_window_pictures("frame%05d.tga", tga_frame_read, "own", "sized", 900, 600);
}

// In a log, a plain line at each tenth of the show; on a terminal, one line redrawn in place that
// tells the time left.
TEST(CaptureProgress, ALogGetsALineATenthATerminalOneLineRedrawn) {
    TempDir dir;
    const CommandRun run = program_run("player", "--capture log --fps 10 --capture-every 10");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::regex line(
        "capture +([0-9]+)%: order [0-9]+ row [0-9]+, frames ([0-9]+), [0-9]+:[0-9]{2} left");
    int32_t tenth = 0, frames = 0;
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it) {
        EXPECT_EQ(std::stoi((*it)[1]), 10 * ++tenth) << run.output;
        EXPECT_GT(std::stoi((*it)[2]), frames) << run.output;
        frames = std::stoi((*it)[2]);
    }
    EXPECT_EQ(tenth, 10) << run.output;
    EXPECT_EQ(run.output.find('\r'), std::string::npos) << run.output;

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        setenv("PATH", "/usr/bin/nonexistent", 1);
        execl((run_dir + "/player").c_str(), "player", "--capture", "shown", "--fps", "10", "--capture-every",
              "10", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    const std::regex redrawn(
        "\r\\[[#.]{30}\\] order +[0-9]+ row +[0-9]+  frames [0-9]+  [0-9]+:[0-9]{2} left");
    EXPECT_GT(
        std::distance(std::sregex_iterator(shown.begin(), shown.end(), redrawn), std::sregex_iterator()), 3)
        << shown;
    EXPECT_EQ(shown.find("capture  10%"), std::string::npos) << shown;
    EXPECT_EQ(shown.back(), '\n') << shown;
}

} // namespace

// The whole show run headless on the virtual clock: the stretches in order at their music
// positions, the end, captures that repeat byte for byte, fill a disk or are interrupted.
#include "player/runtime/stretch.h"
#include "player/runtime/timeline.h"
#include "player/scenes/heat_overlay.h"
#include "player/scenes/marble_scene.h"
#include "player/scenes/plane_scene.h"
#include "player/scenes/pulse_scene.h"
#include "player/scenes/still_picture.h"
#include "player/scenes/stretch_positions.h"
#include "player/scenes/warp_scene.h"
#include "player/scenes/zoom_fade.h"
#include "tests/show/stretch_find.h"
#include "tests/support/capture_frames.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_missing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TraceLine {
    std::string what;
    int stretch;
    unsigned frame;
    int clock;
    unsigned order, row;
};

// Runs the built player in the current folder with the show's archive, after a launcher command
// when one is given; its stdout and exit status (its stderr goes to stderr.txt).
int player_run(const std::string& options, std::string* out, const std::string& launcher = "") {
    std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
    const std::string command =
        launcher + " " + std::string(TVK_RUN_DIR) + "/player " + options + " 2>stderr.txt";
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
        if (std::sscanf(line.c_str(), "stretch %d frame %u clock %d order %u row %u", &t.stretch, &t.frame,
                        &t.clock, &t.order, &t.row) == 5) {
            t.what = "stretch";
        } else if (std::sscanf(line.c_str(), "%15s frame %u clock %d order %u row %u", what, &t.frame,
                               &t.clock, &t.order, &t.row) == 5 &&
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

uint32_t le32_at(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The data length of a stereo 16-bit WAVE file whose header agrees with its size; -1 otherwise.
int64_t wav_data_bytes(const std::string& bytes) {
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0 || le32_at(bytes, 20) != 0x00020001u ||
        le32_at(bytes, 32) != 0x00100004u)
        return -1;
    if (le32_at(bytes, 4) != bytes.size() - 8 || le32_at(bytes, 40) != bytes.size() - 44) return -1;
    return le32_at(bytes, 40);
}

// Whether the bytes are a whole PNG file: the signature, then chunks that end with IEND at the end.
bool png_complete(const std::string& bytes) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return false;
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                                uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
        if (length > bytes.size() - at - 12) return false;
        const bool end = bytes.compare(at + 4, 4, "IEND") == 0;
        at += 12 + size_t(length);
        if (end) return at == bytes.size();
    }
    return false;
}

// The frames of a capture folder, which must be numbered from 0 without a gap and each complete.
int32_t frames_complete(const std::string& folder) {
    return ::frames_complete(folder, "frame-%06d.png", png_complete);
}

TEST(Show, PlaysEveryStretchInOrderAtItsMusicPositionAndEnds) {
    TempDir dir;
    std::string out;
    ASSERT_EQ(player_run("--headless --trace", &out), 0) << file_bytes("stderr.txt");
    const std::vector<TraceLine> trace = trace_parse(out);
    const int32_t count = timeline_stretch_count();
    ASSERT_EQ(trace.size(), size_t(count) + 1) << out;
    // Each stretch begins, and the show ends, on the first frame its predecessor's end test meets
    // (at 60 frames a second a frame never skips an order or the row a position names).
    for (int32_t i = 0; i <= count; ++i) {
        const TraceLine& line = trace[size_t(i)];
        EXPECT_EQ(line.what, i < count ? "stretch" : "end") << i;
        EXPECT_EQ(line.stretch, i < count ? i : -1);
        if (i == 0) continue;
        EXPECT_GT(line.frame, trace[size_t(i) - 1].frame) << "stretch " << i - 1 << " drew no frame";
        const Stretch& before = timeline_stretch(i - 1);
        switch (before.test) {
        case EndTest::position:
            EXPECT_EQ(line.row, before.row) << "stretch " << i;
            [[fallthrough]];
        case EndTest::order:
            EXPECT_EQ(line.order, before.order) << "stretch " << i;
            break;
        case EndTest::row:
            EXPECT_EQ(line.order, trace[size_t(i) - 1].order) << "stretch " << i;
            EXPECT_GE(line.row, before.row) << "stretch " << i;
            break;
        case EndTest::custom:
            break;
        }
    }
    // Each scene, and its second part, begins on the order SCENE_ORDERS names for it: a row here
    // for every one of those orders, and every order a stretch ends on is one of them.
    const struct {
        int32_t StretchPositions::*order;
        void (*draw)(uint32_t*);
        bool last; // the scene's last stretch, else its first
    } starts[] = {
        {&StretchPositions::zoom_order, zoom_fade_layer.draw, false},
        {&StretchPositions::zoom_finish_order, zoom_fade_layer.draw, true},
        {&StretchPositions::warp_order, warp_scene_layer.draw, false},
        {&StretchPositions::warp_second_order, warp_scene_layer.draw, true},
        {&StretchPositions::heat_order, heat_overlay_layer.draw, false},
        {&StretchPositions::pulse_order, pulse_scene_layer_a.draw, false},
        {&StretchPositions::pulse_second_order, pulse_scene_layer_b.draw, false},
        {&StretchPositions::plane_order, plane_scene_layer.draw, false},
        {&StretchPositions::marble_order, marble_scene_layer_a.draw, false},
        {&StretchPositions::marble_second_order, marble_scene_layer_b.draw, false},
        {&StretchPositions::greeting_order, greeting_picture_layer.draw, false},
    };
    std::vector<int32_t> scene_orders;
    for (const SceneOrders& scene : SCENE_ORDERS)
        for (int32_t StretchPositions::*member : {scene.first, scene.second}) {
            if (!member) continue;
            scene_orders.push_back(show_positions.*member);
            const auto rows = std::count_if(std::begin(starts), std::end(starts),
                                            [member](const auto& start) { return start.order == member; });
            EXPECT_EQ(rows, 1) << "starts[] has no row (or more than one) for order "
                               << show_positions.*member;
        }
    for (const auto& start : starts) {
        const int32_t order = show_positions.*start.order;
        const int32_t i = stretch_drawing(start.draw, start.last);
        ASSERT_GE(i, 0) << order;
        EXPECT_EQ(trace[size_t(i)].order, unsigned(order)) << "stretch " << i;
    }
    for (int32_t i = 0; i < count; ++i) {
        const Stretch& stretch = timeline_stretch(i);
        if (stretch.test != EndTest::order && stretch.test != EndTest::position) continue;
        EXPECT_NE(std::find(scene_orders.begin(), scene_orders.end(), stretch.order), scene_orders.end())
            << "stretch " << i << " ends on order " << stretch.order << ", which SCENE_ORDERS does not name";
    }
    // The zoom cycle ends within a second of show clock after the finishing row.
    const int32_t finish = stretch_drawing(zoom_finish_draw);
    ASSERT_GE(finish, 0);
    EXPECT_EQ(trace[size_t(finish)].order, unsigned(zoom_finish_order));
    EXPECT_GE(trace[size_t(finish)].row, unsigned(zoom_finish_row));
    EXPECT_LE(trace[size_t(finish) + 1].clock - trace[size_t(finish)].clock, 4000 + 4 * 17);
    EXPECT_EQ(trace.back().order, unsigned(greeting_order));
    EXPECT_EQ(trace.back().row, unsigned(greeting_end_row));
}

// One row of the benchmark's table: its name (a stretch's number, "show" or "copy") and columns;
// the show's row has no worst time.
struct BenchmarkRow {
    std::string name;
    unsigned frames;
    double mean, worst, fps, ratio;
};

std::vector<BenchmarkRow> benchmark_rows(const std::string& text) {
    std::vector<BenchmarkRow> rows;
    const size_t header = text.find("stretch  frames   mean ms  worst ms        fps  x copy\n");
    if (header == std::string::npos) return rows;
    std::istringstream in(text.substr(header));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        BenchmarkRow row = {};
        std::istringstream fields(line);
        fields >> row.name >> row.frames >> row.mean;
        if (row.name != "show") fields >> row.worst;
        fields >> row.fps >> row.ratio;
        if (!fields) break;
        rows.push_back(row);
    }
    return rows;
}

// --benchmark prints after the show a row per stretch: the frames it drew (the trace's count from
// its start to the next), the mean and worst frame time in ms, the frames a second the mean gives
// and the mean's ratio to a plain copy of the frame; then the whole show's row and the copy's own.
// The printed figures are rounded, hence the small allowances.
TEST(Show, TheBenchmarkPrintsARowPerStretchOfItsFramesAndTimes) {
    TempDir dir;
    std::string out;
    ASSERT_EQ(player_run("--benchmark --trace", &out), 0) << file_bytes("stderr.txt");
    const std::vector<TraceLine> trace = trace_parse(out);
    const size_t count = size_t(timeline_stretch_count());
    ASSERT_EQ(trace.size(), count + 1) << out;
    const std::vector<BenchmarkRow> rows = benchmark_rows(out);
    ASSERT_EQ(rows.size(), count + 2) << out;
    const BenchmarkRow& show = rows[count];
    const BenchmarkRow& copy = rows[count + 1];
    ASSERT_EQ(show.name, "show");
    ASSERT_EQ(copy.name, "copy");
    ASSERT_GT(copy.mean, 0.0);
    const auto consistent = [&](const BenchmarkRow& row) {
        EXPECT_GT(row.mean, 0.0) << row.name;
        EXPECT_NEAR(row.fps * row.mean, 1000.0, 0.5 * row.mean + 0.05 / row.mean + 1e-9) << row.name;
        const double ratio = row.mean / copy.mean;
        EXPECT_NEAR(row.ratio, ratio, 0.05 + ratio * (0.00005 / row.mean + 0.00005 / copy.mean)) << row.name;
    };
    double drawn_ms = 0;
    for (size_t i = 0; i < count; ++i) {
        const BenchmarkRow& row = rows[i];
        EXPECT_EQ(row.name, std::to_string(i));
        EXPECT_EQ(row.frames, trace[i + 1].frame - trace[i].frame) << "stretch " << i;
        EXPECT_GE(row.worst + 0.0001, row.mean) << "stretch " << i;
        consistent(row);
        drawn_ms += row.frames * row.mean;
    }
    EXPECT_EQ(show.frames, trace[count].frame - trace[0].frame);
    EXPECT_NEAR(show.mean * show.frames, drawn_ms, 0.0001 * show.frames);
    consistent(show);
    EXPECT_EQ(copy.frames, show.frames);
    EXPECT_GE(copy.worst + 0.0001, copy.mean);
    EXPECT_EQ(copy.ratio, 1.0);
}

// Through a pipe, each trace line arrives as its stretch begins, not all of them at the end.
TEST(Show, TraceLinesReachAPipeAsTheirStretchesBegin) {
    TempDir dir;
    std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("stderr.txt", "w", stderr);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl((std::string(TVK_RUN_DIR) + "/player").c_str(), "player", "--headless", "--trace",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string first;
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) first.assign(buffer, size_t(n));
    kill(child, SIGTERM);
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(first.rfind("stretch 0 ", 0), 0u) << first;
    EXPECT_EQ(first.find("end "), std::string::npos) << "the whole trace came at once:\n" << first;
}

// Whatever the frame rate, every stretch gets its turn and the show ends where its music says.
// Every rate up to 30, where one frame spans a few ticks or rows (8.8 rows a second) and an end test
// meets rows skipped, then display rates above it, at which frames only grow finer: the lowest, those
// either side of 60 (whose run PlaysEveryStretchInOrderAtItsMusicPositionAndEnds checks more
// closely), two between and the highest.
TEST(Show, ReachesTheGreetingAndItsEndAtEveryFrameRate) {
#if defined(__SANITIZE_ADDRESS__)
    const std::vector<int> rates = {1, 3, 7, 9, 120}; // the sanitizers make every frame slow
#else
    std::vector<int> rates = {48, 59, 61, 75, 90, 120};
    for (int fps = 1; fps <= 30; ++fps) rates.push_back(fps);
#endif
    for (int fps : rates) {
        TempDir dir;
        std::string out;
        ASSERT_EQ(player_run("--headless --trace --fps " + std::to_string(fps), &out), 0) << fps;
        const std::vector<TraceLine> trace = trace_parse(out);
        const size_t count = size_t(timeline_stretch_count());
        ASSERT_EQ(trace.size(), count + 1) << "fps " << fps << "\n" << out;
        EXPECT_EQ(trace[count - 1].stretch, int(count) - 1) << fps;
        EXPECT_EQ(trace[count - 1].order, unsigned(greeting_order)) << fps;
        // The zoom's last cycle takes at most a second (4000 counts) and the frames around it.
        const int32_t frame = 4000 / fps + 1;
        const size_t finish = size_t(stretch_drawing(zoom_finish_draw));
        EXPECT_LE(trace[finish + 1].clock - trace[finish].clock, 4000 + 2 * frame) << "fps " << fps << "\n"
                                                                                   << out;
        EXPECT_EQ(trace[count].what, "end") << fps;
        EXPECT_EQ(trace[count].order, unsigned(greeting_order)) << fps;
        // The end is read on the first frame at the greeting's end row or later; a row lasts 6
        // ticks of 2.5/132 s.
        const unsigned rows_a_frame = unsigned(132.0 / 15.0 / fps) + 1;
        EXPECT_GE(trace[count].row, unsigned(greeting_end_row)) << fps;
        EXPECT_LE(trace[count].row, unsigned(greeting_end_row) + rows_a_frame) << fps;
    }
}

TEST(Show, TwoCapturesGiveIdenticalFiles) {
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
    EXPECT_GT(wav_data_bytes(file_bytes("a/show.wav")), 0);
    EXPECT_TRUE(std::filesystem::exists("a/frame-000000.png"));
    EXPECT_GT(files, 5);
}

// A capture onto a disk that fills up (3 MB; 256 kB for the video) or with a limit on the size of
// each file: the first failed write ends the run with status 1 and one message naming the file and
// the reason; every file left is complete.
TEST(Capture, AFolderThatFillsUpEndsTheRunAtTheFirstFailedWrite) {
    const bool ffmpeg = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
    const std::string no_ffmpeg = " /usr/bin/env PATH=/usr/bin/nonexistent";
    const struct {
        const char* disk; // environment and size in kilobytes
        bool through_ffmpeg;
        const char* options;
        const char* failed; // the file the message must name; any when empty
    } cases[] = {
        {"3072", false, "--fps 10", ""},
        {"SMALL_DISK_PER_FILE=1 3072", false, "--fps 10 --capture-every 50", "show.wav"},
        {"256", true, "--fps 10", ""},
    };
    bool skipped = false;
    for (const auto& c : cases) {
        if (c.through_ffmpeg && !ffmpeg) {
            skipped = true;
            continue;
        }
        TempDir dir;
        std::string out;
        std::string disk = c.disk;
        const size_t space = disk.rfind(' ');
        const std::string launcher = disk.substr(0, space == std::string::npos ? 0 : space) + " " +
                                     TVK_SOURCE_DIR + "/tests/support/run_on_small_disk.sh " +
                                     disk.substr(space + 1) + " disk kept" +
                                     (c.through_ffmpeg ? "" : no_ffmpeg);
        EXPECT_EQ(player_run(std::string("--capture disk ") + c.options, &out, launcher), 1) << c.disk;
        const std::string errors = file_bytes("stderr.txt");
        std::smatch found;
        const std::regex message("error: cannot write disk/(frame-[0-9]{6}\\.png|show\\.wav|video\\.mp4): "
                                 "(No space left on device|File too large|Broken pipe)\n");
        ASSERT_TRUE(std::regex_search(errors, found, message)) << errors;
        if (*c.failed) {
            EXPECT_EQ(found[1], c.failed) << errors;
        }
        EXPECT_EQ(errors.find("cannot write"), errors.rfind("cannot write")) << errors;
        // Only complete frames stay: the file that failed is gone, and so is everything after it.
        const int32_t frames = frames_complete("kept");
        if (!c.through_ffmpeg) {
            EXPECT_GT(frames, 0) << errors;
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("kept"), {}), frames);
    }
    if (skipped) TOOL_MISSING("ffmpeg is not installed: the case through it was not run");
}

// SIGINT or SIGTERM during a capture: the run says so and exits with 130, keeping every frame
// (at the size asked), show.wav up to the last of them and, through ffmpeg, a closed show.mp4 with
// all of them.
TEST(Capture, ASignalFinishesTheCaptureAtTheLastFrame) {
    const bool ffmpeg = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
    const struct {
        int signal;
        bool through_ffmpeg;
        const char* size; // --capture-size, "320x200" for none
    } cases[] = {{SIGINT, false, "320x200"}, {SIGTERM, false, "1000x750"}, {SIGINT, true, "1440x1080"}};
    bool skipped = false;
    for (const auto& c : cases) {
        if (c.through_ffmpeg && !ffmpeg) {
            skipped = true;
            continue;
        }
        TempDir dir;
        std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("stderr.txt", "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            if (!c.through_ffmpeg) setenv("PATH", "/usr/bin/nonexistent", 1);
            const bool sized = std::strcmp(c.size, "320x200") != 0;
            execl((std::string(TVK_RUN_DIR) + "/player").c_str(), "player", "--capture", "out", "--fps", "10",
                  sized ? "--capture-size" : nullptr, c.size, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The log's progress counts the frames written: interrupt after its first line.
        for (int i = 0; i < 30000 && file_bytes("stderr.txt").find("capture  10%") == std::string::npos; ++i)
            usleep(2000);
        kill(child, c.signal);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string errors = file_bytes("stderr.txt");
        ASSERT_TRUE(WIFEXITED(status)) << errors;
        EXPECT_EQ(WEXITSTATUS(status), 130) << errors;
        unsigned long long frames = 0;
        const size_t said = errors.find("capture interrupted: out holds ");
        ASSERT_NE(said, std::string::npos) << errors;
        std::sscanf(errors.c_str() + said, "capture interrupted: out holds %llu frames", &frames);
        unsigned long long told = 0;
        std::sscanf(errors.c_str() + errors.find("capture  10%"),
                    "capture  10%%: order %*u row %*u, frames %llu", &told);
        EXPECT_GE(frames, told);
        EXPECT_GT(told, 100u);
        EXPECT_EQ(wav_data_bytes(file_bytes("out/show.wav")), int64_t(frames) * 4410 * 4);
        if (c.through_ffmpeg) {
            EXPECT_FALSE(std::filesystem::exists("out/video.mp4"));
            std::string counted;
            FILE* probe = popen("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 out/show.mp4",
                                "r");
            char line[64];
            while (std::fgets(line, sizeof line, probe)) counted += line;
            EXPECT_EQ(pclose(probe), 0);
            EXPECT_EQ(counted, std::to_string(frames) + "\n");
        } else {
            EXPECT_EQ(frames_complete("out"), int32_t(frames));
        }
        const std::string probe = "ffprobe -v error -show_entries stream=width,height -of csv=s=x:p=0 out/";
        const CommandRun size = command_run(probe + (c.through_ffmpeg ? "show.mp4" : "frame-000000.png"));
        if (ffmpeg) {
            EXPECT_EQ(size.output.substr(0, size.output.find('\n')), c.size);
        }
    }
    if (skipped) TOOL_MISSING("ffmpeg is not installed: the case through it was not run");
}

// Frames at fixed times of the headless show against the stored expectation. When a change to the
// show's code or art is meant to change what it draws, make the expectation anew with
// `make frame-hashes`.
TEST(Show, FramesAtFixedTimesMatchTheStoredExpectation) {
    TempDir dir;
    std::string out;
    ASSERT_EQ(player_run("--frame-hashes 250", &out), 0) << file_bytes("stderr.txt");
    EXPECT_EQ(out, file_bytes(std::string(TVK_SOURCE_DIR) + "/tests/show/frame_hashes.txt"));
}

// The first line where two outputs differ, and that line of each ("" past an output's end).
struct LineDifference {
    int32_t number;
    std::string first, second;
};
LineDifference first_difference(const std::string& first, const std::string& second) {
    std::istringstream a(first), b(second);
    LineDifference d = {0, "", ""};
    for (;; ++d.number) {
        const bool more_a = bool(std::getline(a, d.first)), more_b = bool(std::getline(b, d.second));
        if (!more_a) d.first.clear();
        if (!more_b) d.second.clear();
        if (!more_a && !more_b) return {-1, "", ""};
        if (!more_a || !more_b || d.first != d.second) return d;
    }
}

// A show started at any stretch prints the uninterrupted run's lines from that stretch's trace
// line on (the first stretch's run is the whole one, its opening frame included): its frames'
// numbers and hashes, clocks and music positions, whatever the stretches before it leave behind
// (beats, the greeting's flag, the zoom's factors, the clocks, the music).
TEST(Show, StartedAtAnyStretchDrawsTheUninterruptedRunsFramesFromThere) {
    TempDir dir;
    const std::string options = "--frame-hashes 1 --trace --fps 30";
    std::string whole;
    ASSERT_EQ(player_run(options, &whole), 0) << file_bytes("stderr.txt");
    for (int32_t s = 0; s < timeline_stretch_count(); ++s) {
        const size_t from = s == 0 ? 0 : whole.find("stretch " + std::to_string(s) + " frame");
        ASSERT_NE(from, std::string::npos) << s;
        std::string out;
        ASSERT_EQ(player_run(options + " --start-at " + std::to_string(s), &out), 0)
            << file_bytes("stderr.txt");
        const LineDifference d = first_difference(whole.substr(from), out);
        EXPECT_EQ(d.number, -1) << "start at stretch " << s << ", line " << d.number << ": expected \""
                                << d.first << "\", got \"" << d.second << "\"";
    }
}

TEST(Timeline, ARowPastTheEndOfTheZoomLetsItsLastStretchRunOneFrame) {
    // The zoom's first stretch reading its finishing order with the row already past the finishing
    // row ends, and the second is met at once.
    const int32_t zoom = stretch_drawing(zoom_fade_draw);
    ASSERT_GE(zoom, 1);
    ASSERT_EQ(stretch_drawing(zoom_fade_draw, true), zoom + 1);
    const Stretch &first = timeline_stretch(zoom), &second = timeline_stretch(zoom + 1);
    EXPECT_TRUE(stretch_end_met(first, zoom_finish_order, zoom_finish_row + 7));
    EXPECT_TRUE(stretch_end_met(second, zoom_finish_order, zoom_finish_row + 7));
    EXPECT_FALSE(stretch_end_met(first, zoom_finish_order - 1, 63));
    EXPECT_FALSE(stretch_end_met(second, zoom_finish_order, zoom_finish_row - 1));
    // The still picture before it holds until the zoom's first row, and the show ends on its end row.
    EXPECT_TRUE(stretch_end_met(timeline_stretch(zoom - 1), zoom_order, 0));
    EXPECT_FALSE(stretch_end_met(timeline_stretch(zoom - 1), zoom_order - 1, 63));
    const Stretch& last = timeline_stretch(timeline_stretch_count() - 1);
    EXPECT_TRUE(stretch_end_met(last, greeting_order, greeting_end_row));
    EXPECT_FALSE(stretch_end_met(last, greeting_order, greeting_end_row - 1));
}

TEST(Timeline, TheZoomFallsEachSecondAndJumpsBack) {
    const struct {
        int32_t clock, t0;
        float z;
    } cases[] = {
        {1000, 1000, 0.99975f},
        {1001, 1000, 0.9995f},
        {4999, 1000, 0.0f},
        {5000, 1000, 0.99975f},
        {3000, 1000, 0.49975f},
        {int32_t(0x80000000u), int32_t(0x7FFFFFFFu), 0.9995f}, // across the sign change
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(zoom_fade_factor(c.clock, c.t0), c.z) << c.clock;
}

} // namespace

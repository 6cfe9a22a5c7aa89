// Whole shows in virtual time: part1-host running the plug-in to its end or to an injected
// Escape, and two calls of `lag` within one loading of the library.
#include "part1/carried.h"
#include "part1/pictures.h"
#include "platform/library.h"
#include "platform/session.h"
#include "platform/system.h"
#include "soundlib/wave.h"
#include "tests/soundlib/audio_levels.h"
#include "tests/support/capture_frames.h"
#include "tests/support/command_run.h"
#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>
#include <string>
#include <sys/wait.h>

namespace {

const std::string run_dir = TVK_RUN_DIR;

// Runs part1-host, after a launcher command when one is given.
CommandRun host_run(const std::string& environment, const std::string& options,
                    const std::string& launcher = "") {
    return command_run(environment + " " + launcher + run_dir + "/part1-host " + options);
}

// Headless runs, each row's whole output. At 60 frames a second the frames of t = 0 to 46983 ms
// are shown, 2820 of them; the frame of 47000 ms ends the show without being shown. An Escape
// that arrives after the frame of 2000 ms lets the next frame draw and show, then the show ends;
// one at a time too large for microseconds never comes.
TEST(Host, AHeadlessShowEndsAfter47SecondsOrOneFrameAfterEscape) {
    const std::string escape = std::string(ESCAPE_VARIABLE) + "=";
    const struct {
        std::string environment;
        const char* options;
        const char* output;
    } rows[] = {
        {"", "--headless", "frames 2820, virtual time 47000 ms\n"},
        {escape + "2000", "--headless", "frames 121, virtual time 2016 ms\n"},
        {escape + "9223372036854775807", "--headless --fps 10", "frames 470, virtual time 47000 ms\n"},
    };
    for (const auto& row : rows) {
        TempDir working;
        const CommandRun run = host_run(row.environment, row.options);
        EXPECT_EQ(run.status, 0) << row.environment << " " << run.output;
        EXPECT_EQ(run.output, row.output) << row.environment;
    }
}

// At 25 frames a second the clock's sum of 40 ms steps may fall a hair short of 47 s on the
// last of them, which then shows one more frame: the show ends within one frame of 47 s.
TEST(Host, TheFrameRateSetsTheFrameCountNotTheShowsLength) {
    TempDir working;
    const CommandRun run = host_run("", "--headless --fps 25");
    EXPECT_EQ(run.status, 0) << run.output;
    int frames = 0, ms = 0;
    ASSERT_EQ(sscanf(run.output.c_str(), "frames %d, virtual time %d ms", &frames, &ms), 2) << run.output;
    EXPECT_GE(frames, 1175);
    EXPECT_LE(frames, 1176);
    EXPECT_EQ(ms, frames * 40);
}

// The music a capture heard against the uncompressed original from its start: the waves lie on
// each other, and over the first measured frames (when there are that many) the loudness and
// every octave band's level are within 1 dB.
void music_heard_check(const WaveInfo& heard, size_t measured) {
    const std::string original_file = file_bytes(TVK_PLUGIN_LOOSE "/music.wav");
    WaveInfo original{};
    ASSERT_EQ(
        wave_parse(reinterpret_cast<const uint8_t*>(original_file.data()), original_file.size(), &original),
        nullptr);
    ASSERT_EQ(heard.channels, 2);
    ASSERT_LE(heard.frames, original.frames);
    const std::vector<int16_t> meant = samples_read(original.samples, heard.frames * 2);
    const std::vector<int16_t> got = samples_read(heard.samples, heard.frames * 2);
    EXPECT_LT(difference_level(meant.data(), got.data(), meant.size()), -10.0);
    if (measured == 0) return;
    ASSERT_GE(heard.frames, measured);
    const AudioLevels levels_heard = audio_levels(got.data(), measured, 44100);
    const AudioLevels levels_meant = audio_levels(meant.data(), measured, 44100);
    EXPECT_NEAR(levels_heard.loudness, levels_meant.loudness, 1.0);
    for (int b = 0; b < OCTAVE_BANDS; ++b)
        EXPECT_NEAR(levels_heard.bands[b], levels_meant.bands[b], 1.0) << "octave band " << b;
}

// A capture at 10 frames a second: one file a shown frame, and the music as heard, which is
// the carried music decoded, from its start for as long as the frames last.
TEST(Host, CaptureWritesEveryFrameAndTheMusicAsHeard) {
    TempDir working;
    const CommandRun run = host_run("", "--capture out --fps 10");
    ASSERT_EQ(run.status, 0) << run.output;
    int frames = 0, ms = 0;
    ASSERT_EQ(sscanf(run.output.c_str(), "frames %d, virtual time %d ms", &frames, &ms), 2) << run.output;
    EXPECT_GE(frames, 470);
    EXPECT_LE(frames, 471);
    EXPECT_TRUE(
        std::filesystem::exists(working.path / "out" / ("frame00" + std::to_string(frames - 1) + ".tga")));
    EXPECT_FALSE(
        std::filesystem::exists(working.path / "out" / ("frame00" + std::to_string(frames) + ".tga")));

    int32_t width = 0, height = 0;
    const std::vector<uint32_t> first =
        tga_frame_read(file_bytes(working.path / "out/frame00000.tga"), &width, &height);
    ASSERT_EQ(first.size(), 320u * 240u);
    EXPECT_EQ(width, 320);
    for (uint32_t p : first) ASSERT_EQ(p, 0u) << "the show opens on black";
    // At 34 s the last picture is held at full; it is the carried picture 14, centred.
    const std::vector<uint32_t> full =
        tga_frame_read(file_bytes(working.path / "out/frame00340.tga"), &width, &height);
    ASSERT_EQ(full.size(), 320u * 240u);
    part1::Picture picture{};
    const part1::CarriedFile file = part1::carried_picture(14);
    ASSERT_EQ(part1::picture_load(&picture, file.data, file.size), nullptr);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            ASSERT_EQ(full[size_t(y + 56) * 320 + size_t(x + 96)], picture.pixels[y * 128 + x])
                << x << "," << y;
    EXPECT_EQ(full[0], 0u);
    part1::picture_free(&picture);

    const std::string heard = file_bytes(working.path / "out/music.wav");
    ASSERT_EQ(heard.size(), 44u + size_t(frames) * 4410u * 4u);
    WaveInfo wave{};
    ASSERT_EQ(wave_parse(reinterpret_cast<const uint8_t*>(heard.data()), heard.size(), &wave), nullptr);
    EXPECT_EQ(wave.frames, size_t(frames) * 4410u);
    music_heard_check(wave, 20 * 44100);

    // A folder that already holds a capture is refused.
    EXPECT_EQ(host_run("", "--capture out").status, 1);
}

// The frames of a capture folder, numbered from 0 without a gap and each a whole TGA of 320x240.
int32_t frames_complete(const std::filesystem::path& folder) {
    return ::frames_complete(folder, "frame%05d.tga", [](const std::string& bytes) {
        int32_t width = 0, height = 0;
        return tga_frame_read(bytes, &width, &height).size() == 320u * 240u;
    });
}

// A capture onto a disk of 1 MB that fills up, or with each file limited to 1 MB: the first failed
// write ends the run with status 1 and one message naming the file and the reason; every file left
// is complete.
TEST(Host, ACaptureFolderThatFillsUpEndsTheRunAtTheFirstFailedWrite) {
    for (const auto& [environment, failed] :
         {std::pair{"", ""}, std::pair{"SMALL_DISK_PER_FILE=1", "music.wav"}}) {
        TempDir working;
        const CommandRun run =
            host_run(environment, "--capture disk --fps 10",
                     std::string(TVK_SOURCE_DIR) + "/tests/support/run_on_small_disk.sh 1024 disk kept ");
        EXPECT_EQ(run.status, 1) << run.output;
        std::smatch found;
        const std::regex message("capture: cannot write disk/(frame[0-9]{5}\\.tga|music\\.wav): "
                                 "(No space left on device|File too large)\n");
        ASSERT_TRUE(std::regex_search(run.output, found, message)) << run.output;
        if (*failed) {
            EXPECT_EQ(found[1], failed) << run.output;
        }
        EXPECT_EQ(run.output.find("cannot write"), run.output.rfind("cannot write")) << run.output;
        // Only complete frames stay: the file that failed is gone, and so is everything after it.
        const int32_t frames = frames_complete(working.path / "kept");
        EXPECT_GT(frames, 0);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(working.path / "kept"), {}), frames);
    }
}

// SIGINT or SIGTERM during a capture: the show ends as Escape ends it, music.wav holds the music
// up to the last frame written, and the run says it was interrupted and exits with 130.
TEST(Host, ASignalFinishesTheCaptureAtTheLastFrame) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir working;
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("output.txt", "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            execl((run_dir + "/part1-host").c_str(), "part1-host", "--capture", "out", "--fps", "100",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 30000 && !std::filesystem::exists(working.path / "out/frame00040.tga"); ++i)
            usleep(1000);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string output = file_bytes(working.path / "output.txt");
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 130) << output;
        const int32_t frames = frames_complete(working.path / "out");
        EXPECT_GT(frames, 40);
        EXPECT_LT(frames, 4700) << "the show ended before the signal came";
        EXPECT_NE(output.find("capture interrupted: out holds " + std::to_string(frames) + " frames"),
                  std::string::npos)
            << output;
        const std::string heard = file_bytes(working.path / "out/music.wav");
        WaveInfo wave{};
        ASSERT_EQ(wave_parse(reinterpret_cast<const uint8_t*>(heard.data()), heard.size(), &wave), nullptr);
        ASSERT_EQ(wave.frames, size_t(frames) * 441u);
        ASSERT_EQ(heard.size(), 44u + wave.frames * 4);
        music_heard_check(wave, 0);
    }
}

// Without part3.dat in the folders the sound library is loaded from, the show still plays its 47
// seconds and says why it is silent (that it has no music is checked where a capture shows it:
// HostFailure's capture without the library).
TEST(Host, WithoutTheSoundLibraryTheShowStillPlaysItsFrames) {
    TempDir working;
    std::filesystem::copy_file(run_dir + "/part1-host", working.path / "part1-host");
    std::filesystem::copy_file(run_dir + "/part1.dat", working.path / "part1.dat");
    std::filesystem::permissions(working.path / "part1-host", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const CommandRun run = command_run((working.path / "part1-host").string() + " --headless");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string folder = working.path.string() + "/";
    EXPECT_EQ(run.output,
              "part1.dat: the show plays silent: part3.dat: in none of the folders tried: " + folder + ", " +
                  folder + "../lib/games/tvkwin/\nframes 2820, virtual time 47000 ms\n");
}

TEST(Host, RefusesUnknownOptions) {
    for (const char* options :
         {"--fps 0", "--bogus", "--fps=0", "--fps=", "--fps=2x", "--headless=1", "--capture",
          "--capturex=out", "--frame-hashes=0", "--frame-hashes=2x", "--frame-hashes"})
        EXPECT_EQ(host_run("", options).status, 2) << options;
}

// An option's value may follow an equals sign: the same run as with the value apart.
TEST(Host, OptionsTakeTheirValueAfterAnEqualsSign) {
    TempDir working;
    const CommandRun run = host_run("", "--capture=a=b --fps=2");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, host_run("", "--headless --fps 2").output);
    EXPECT_TRUE(std::filesystem::exists(working.path / "a=b/frame00000.tga"));
    EXPECT_TRUE(std::filesystem::exists(working.path / "a=b/music.wav"));
}

TEST(Host, TellsWhenThePluginIsMissing) {
    TempDir working;
    const std::string copy = working.path / "part1-host";
    std::filesystem::copy_file(run_dir + "/part1-host", copy);
    const CommandRun run = command_run(copy + " --headless");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("part1.dat"), std::string::npos) << run.output;
}

// A capture at 8 frames a second: frame k is the show at 125k ms, a step that sums exactly in
// binary. Carried picture i (decoded
// here from its record) shows at full, centred, when its cross-fade begins at 5000 + 2000i ms, and
// the last one when the hold begins at 33000 ms: the 15 slots come in the order of the records.
TEST(Host, EachCarriedPictureShowsAtFullInItsTurn) {
    TempDir working;
    const CommandRun run = host_run("", "--capture out --fps 8");
    ASSERT_EQ(run.status, 0) << run.output;
    for (int32_t i = 0; i < 15; ++i) {
        const int32_t ms = i < 14 ? 5000 + 2000 * i : 33000;
        char name[32];
        snprintf(name, sizeof name, "out/frame%05d.tga", ms / 125);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> frame = tga_frame_read(file_bytes(working.path / name), &width, &height);
        ASSERT_EQ(frame.size(), 320u * 240u) << name;
        part1::Picture picture{};
        const part1::CarriedFile file = part1::carried_picture(i);
        ASSERT_EQ(part1::picture_load(&picture, file.data, file.size), nullptr);
        for (int32_t y = 0; y < 128; ++y)
            for (int32_t x = 0; x < 128; ++x)
                ASSERT_EQ(frame[size_t(y + 56) * 320 + size_t(x + 96)], picture.pixels[y * 128 + x])
                    << "picture " << i << " at " << x << "," << y;
        part1::picture_free(&picture);
    }
}

// --frame-hashes prints the hash of every 15th frame shown at 30 fps, the same lines as the ones
// recorded for the page's picture show to equal; each is the hash of the frame as captured.
TEST(Host, FrameHashesAreThoseOfTheShownFramesAndTheRecordedOnes) {
    TempDir working;
    const CommandRun run = host_run("", "--capture out --fps 30 --frame-hashes 15");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              file_bytes(std::filesystem::path(TVK_SOURCE_DIR) / "tests/plugin/frame_hashes.txt"));
    std::istringstream lines(run.output);
    std::string line;
    int32_t hashed = 0;
    while (std::getline(lines, line)) {
        int32_t number = 0;
        unsigned long long printed = 0;
        if (sscanf(line.c_str(), "frame %d hash %llx", &number, &printed) != 2) continue;
        EXPECT_EQ(number, hashed * 15) << line;
        char name[32];
        snprintf(name, sizeof name, "out/frame%05d.tga", number);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> frame = tga_frame_read(file_bytes(working.path / name), &width, &height);
        ASSERT_EQ(frame.size(), 320u * 240u) << name;
        uint64_t hash = 14695981039346656037ull;
        for (uint32_t pixel : frame)
            for (int shift = 0; shift < 32; shift += 8)
                hash = (hash ^ ((pixel >> shift) & 0xFF)) * 1099511628211ull;
        EXPECT_EQ(hash, printed) << line;
        hashed++;
    }
    EXPECT_EQ(hashed, 95); // frames 0 to 1410 of the 1411 shown
}

// Whether part3.dat is among the files mapped into this process.
bool sound_library_mapped() {
    return file_bytes("/proc/self/maps").find("/part3.dat") != std::string::npos;
}

// A second call plays the show again, and the sound library is unloaded after each.
TEST(Lag, ASecondCallPlaysTheShowAgain) {
    const EnvironmentSet backend(BACKEND_VARIABLE, "headless");
    const EnvironmentSet fps(FPS_VARIABLE, "50");
    const EnvironmentSet escape(ESCAPE_VARIABLE, "1000");
    Library* plugin = library_load((run_dir + "/part1.dat").c_str());
    ASSERT_NE(plugin, nullptr) << library_error();
    auto lag = reinterpret_cast<void (*)()>(library_symbol(plugin, "lag"));
    ASSERT_NE(lag, nullptr);
    // Nothing else leaves the library: not even the plug-in's own clock_ms.
    EXPECT_EQ(library_symbol(plugin, "_ZN5part18clock_msEv"), nullptr);

    // The probe sees the library while it is loaded.
    Library* sound = library_load((run_dir + "/part3.dat").c_str());
    ASSERT_NE(sound, nullptr) << library_error();
    EXPECT_TRUE(sound_library_mapped());
    library_free(sound);

    // The plug-in reports each show on stdout; catch it in a file.
    TempDir working;
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int report_fd = open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(report_fd, 0);
    dup2(report_fd, STDOUT_FILENO);
    close(report_fd);
    lag();
    const bool mapped_after_first = sound_library_mapped();
    lag();
    const bool mapped_after_second = sound_library_mapped();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    library_free(plugin);
    const std::string report = file_bytes(working.path / "report.txt");
    EXPECT_EQ(report, "frames 51, virtual time 1020 ms\nframes 51, virtual time 1020 ms\n");
    EXPECT_FALSE(mapped_after_first) << "part3.dat still loaded after the first show";
    EXPECT_FALSE(mapped_after_second) << "part3.dat still loaded after the second show";
}

} // namespace

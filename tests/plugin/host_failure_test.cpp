// part1-host runs that cannot be made: each says why, exits with status 1 and leaves no capture
// behind, nor mixes with an earlier one; a capture without its music is a failure too.
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string run_dir = TVK_RUN_DIR;

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A copy of the host with only the given files of the run folder beside it.
std::string host_copy(const std::filesystem::path& folder, std::initializer_list<const char*> beside) {
    std::filesystem::copy_file(run_dir + "/part1-host", folder / "part1-host");
    for (const char* name : beside) std::filesystem::copy_file(run_dir + "/" + name, folder / name);
    return (folder / "part1-host").string();
}

TEST(HostFailure, ACaptureFolderThatCannotTakeTheCaptureIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* folder;
        const char* message; // the first line, up to its end or to a trailing '*'
        const char* watched; // the folder whose contents must not change
    } rows[] = {
        {"", "part1-host: cannot capture into \"\": the name is empty", "/"},
        {"afile", "part1-host: cannot capture into \"afile\": it is a file, not a folder", "."},
        {"afile/sub", "part1-host: cannot capture into \"afile/sub\": cannot create it: Not a directory",
         "."},
        {"/sys", "part1-host: cannot capture into \"/sys\": cannot write into it: *", "/sys"},
        {"old",
         "part1-host: old already holds a capture (frame00000.tga, frame00001.tga, music.wav); choose an "
         "empty folder",
         "old"},
    };
    for (const auto& row : rows) {
        TempDir dir;
        std::ofstream("afile") << "not a folder";
        std::filesystem::create_directory("old");
        for (const char* name : {"old/frame00000.tga", "old/frame00001.tga", "old/music.wav"})
            std::ofstream(name) << name;
        const std::string watched = std::string(row.watched) == "." ? dir.path.string() : row.watched;
        const std::set<std::string> before = folder_names(watched);
        const CommandRun run = command_run(run_dir + "/part1-host --fps 10 --capture '" + row.folder + "'");
        EXPECT_EQ(run.status, 1) << row.folder << "\n" << run.output;
        const std::string expected = row.message, line = first_line(run.output);
        if (expected.back() == '*')
            EXPECT_EQ(line.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1));
        else
            EXPECT_EQ(line, expected);
        EXPECT_EQ(run.output.size(), line.size() + 1) << "one line only:\n" << run.output;
        EXPECT_EQ(folder_names(watched), before) << row.folder;
        EXPECT_EQ(file_bytes("afile"), "not a folder");
        EXPECT_EQ(file_bytes("old/music.wav"), "old/music.wav");
    }
}

// Without the plug-in the run fails before the show, and the capture folder it made goes again.
TEST(HostFailure, WithoutThePluginNoCaptureFolderStays) {
    TempDir dir;
    const CommandRun run = command_run(host_copy(dir.path, {}) + " --capture out");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(first_line(run.output).find("part1.dat"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists("out"));
}

// No display and no headless backend asked for: the plug-in says why, and the run fails.
TEST(HostFailure, WithoutADisplayTheRunSaysSoAndFails) {
    const CommandRun run = command_run(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u TVKWIN_BACKEND " + run_dir + "/part1-host");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("part1.dat: no display available"), std::string::npos) << run.output;
}

// A capture whose sound library is missing keeps its frames, but without music.wav it has failed:
// the run says that the music is missing and why.
TEST(HostFailure, ACaptureWithoutTheSoundLibraryKeepsItsFramesAndFails) {
    TempDir dir;
    const CommandRun run = command_run(host_copy(dir.path, {"part1.dat"}) + " --capture out --fps 10");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(
        run.output.find("part1.dat: the capture in out has its frames but no music.wav: the sound library "
                        "did not load: "),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("part3.dat"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists("out/music.wav"));
    EXPECT_EQ(folder_names("out").size(), 470u) << "47 seconds of frames at 10 a second";
}

// A library left in the working folder under the plug-in's or the sound library's name is never
// loaded, whatever is missing beside the host and even where the host cannot know its own folder
// (/proc hidden): the run ends with status 1 and one line naming the file and the folders tried.
TEST(HostFailure, ALibraryPlantedInTheWorkingFolderNeverRuns) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer lays out its memory from /proc before the program runs at all.
    const bool proc_hideable = false;
#else
    // Hiding /proc takes a mount namespace of one's own, which root gets.
    const bool proc_hideable = command_run("unshare -m true").status == 0;
#endif
    const struct {
        const char* planted;
        std::initializer_list<const char*> beside;
        bool proc_hidden;
        const char* options;
        const char* line; // the start of the one line on stderr; FOLDER stands for the host's folder
    } rows[] = {
        {"part1.dat",
         {},
         false,
         "--headless",
         "part1-host: part1.dat: in none of the folders tried: FOLDER/, "},
        {"part3.dat",
         {"part1.dat"},
         false,
         "--capture out --fps 10",
         "part1.dat: the capture in out has its frames but no music.wav: the sound library did not load: "
         "part3.dat: in none of the folders tried: FOLDER/, "},
        {"part1.dat",
         {"part1.dat", "part3.dat"},
         true,
         "--headless",
         "part1-host: part1.dat: not loaded: this program's own folder cannot be known"},
    };
    for (const auto& row : rows) {
        if (row.proc_hidden && !proc_hideable) {
            std::printf("not tried here: %s beside the host with /proc hidden\n", row.planted);
            continue;
        }
        TempDir dir;
        std::filesystem::create_directories("host/empty");
        const std::string host = host_copy(dir.path / "host", row.beside);
        std::filesystem::copy_file(std::string(TVK_PLUGIN_FIXTURES) + "/planted.dat", row.planted);
        std::string command = host + " " + row.options;
        if (row.proc_hidden)
            command = "unshare -m sh -c 'mount --bind host/empty /proc && exec \"$0\" \"$@\"' " + command;
        const CommandRun run = command_run("{ " + command + " 2>stderr.txt; }");
        EXPECT_EQ(run.status, 1) << row.planted;
        EXPECT_FALSE(std::filesystem::exists("planted-ran"))
            << row.planted << " planted in the working folder ran";
        std::string expected = row.line;
        const size_t folder = expected.find("FOLDER");
        if (folder != std::string::npos) expected.replace(folder, 6, (dir.path / "host").string());
        // AddressSanitizer's warnings of its own, without /proc, begin with "==".
        std::string said;
        std::istringstream lines(file_bytes("stderr.txt"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("==", 0) != 0) said += line + "\n";
        EXPECT_EQ(said.substr(0, expected.size()), expected) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line only:\n" << said;
    }
}

// The plug-in captures only when part1-host is asked to: a capture folder inherited from the
// environment is no capture, and nothing is written into it.
TEST(HostFailure, AnInheritedCaptureFolderGetsNothing) {
    TempDir dir;
    std::filesystem::create_directory("x");
    const CommandRun run = command_run("TVKWIN_CAPTURE_DIR=x " + run_dir + "/part1-host --headless --fps 10");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "frames 470, virtual time 47000 ms\n");
    EXPECT_TRUE(folder_names("x").empty());
}

// Whoever hands the plug-in a capture folder, the plug-in checks it as part1-host does: one that
// holds an earlier capture is refused with status 1 and left as it was.
TEST(HostFailure, ThePluginRefusesAFolderHoldingAnEarlierCaptureWhoeverHandsItOver) {
    TempDir dir;
    std::filesystem::create_directory("old");
    std::ofstream("old/frame00000.tga") << "earlier";
    const CommandRun run = command_run("TVKWIN_BACKEND=headless TVKWIN_FPS=10 TVKWIN_CAPTURE_DIR=old " +
                                       std::string(TVK_LAG_CALLER) + " " + run_dir + "/part1.dat");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("part1.dat: old already holds a capture (frame00000.tga)"), std::string::npos)
        << run.output;
    EXPECT_EQ(folder_names("old"), std::set<std::string>{"frame00000.tga"});
    EXPECT_EQ(file_bytes("old/frame00000.tga"), "earlier");
}

} // namespace

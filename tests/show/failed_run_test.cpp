// Runs that cannot be made: a capture says why in one message, exits with status 1 and leaves
// nothing behind, nor mixes with an earlier capture; a show without a display says so and fails.
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_missing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct PlayerRun {
    int status;
    std::string errors;
};

// Runs the copy of the player in the current folder (no part2.dat beside it but the one a row puts
// there) with these arguments, with or without ffmpeg on its path; stderr goes to errors.txt.
PlayerRun player_run(const std::vector<std::string>& arguments, bool with_ffmpeg) {
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("errors.txt", "w", stderr);
        std::freopen("/dev/null", "w", stdout);
        if (!with_ffmpeg) setenv("PATH", "/usr/bin/nonexistent", 1);
        std::vector<char*> argv = {const_cast<char*>("player")};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("./player", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    PlayerRun run = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes("errors.txt")};
    std::filesystem::remove("errors.txt");
    return run;
}

// The lines of stderr other than the progress bar's.
std::vector<std::string> messages(const std::string& errors) {
    std::vector<std::string> lines;
    std::istringstream in(errors);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '\r') lines.push_back(line);
    return lines;
}

bool ffmpeg_installed() {
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

TEST(FailedRun, SaysWhyOnceExitsWithOneAndLeavesNothing) {
    const struct {
        const char* what;
        const char* folder;  // the capture folder given
        bool archive;        // part2.dat in the working folder
        bool ffmpeg;         // ffmpeg on the path, or frames as PNG files
        const char* message; // the first message, up to its end or to a trailing '*'
        const char* watched; // the folder whose contents are compared before and after
        std::set<std::string> after;
    } rows[] = {
        {"empty name", "", true, true, "error: cannot capture into \"\": the name is empty", "/", {}},
        {"a file",
         "afile",
         true,
         true,
         "error: cannot capture into \"afile\": it is a file, not a folder",
         ".",
         {}},
        {"a folder under a file",
         "afile/sub",
         true,
         true,
         "error: cannot capture into \"afile/sub\": cannot create it: Not a directory",
         ".",
         {}},
        // Read-only for root as well: sysfs creates no files on request.
        {"an unwritable folder",
         "/sys",
         true,
         true,
         "error: cannot capture into \"/sys\": cannot write into it: *",
         "/sys",
         {}},
        {"a missing archive", "out", false, false, "error: file not found [part2.dat]", "out", {"-"}},
        {"a missing archive, frames through ffmpeg",
         "out",
         false,
         true,
         "error: file not found [part2.dat]",
         "out",
         {"-"}},
        {"a missing archive, folder made before",
         "empty",
         false,
         false,
         "error: file not found [part2.dat]",
         "empty",
         {}},
        {"an earlier capture",
         "old",
         true,
         true,
         "error: old already holds a capture (frame-000000.png, frame-000001.png, show.wav); choose an empty "
         "folder",
         "old",
         {"frame-000000.png", "frame-000001.png", "show.wav", "notes.txt"}},
    };
    std::string skipped;
    for (const auto& row : rows) {
        if (row.ffmpeg && !row.archive && !ffmpeg_installed()) {
            skipped += std::string(" '") + row.what + "'";
            continue;
        }
        TempDir dir;
        std::filesystem::copy_file(std::string(TVK_RUN_DIR) + "/player", "player");
        if (row.archive)
            std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
        std::ofstream("afile") << "not a folder";
        std::filesystem::create_directory("empty");
        std::filesystem::create_directory("old");
        for (const char* name :
             {"old/frame-000000.png", "old/frame-000001.png", "old/show.wav", "old/notes.txt"})
            std::ofstream(name) << name;
        const std::string watched = std::string(row.watched) == "." ? dir.path.string() : row.watched;
        const std::set<std::string> before = folder_names(watched);

        const PlayerRun run = player_run({"--capture", row.folder, "--fps", "10"}, row.ffmpeg);
        EXPECT_EQ(run.status, 1) << row.what << "\n" << run.errors;
        const std::vector<std::string> lines = messages(run.errors);
        ASSERT_FALSE(lines.empty()) << row.what;
        const std::string expected = row.message;
        if (expected.back() == '*')
            EXPECT_EQ(lines[0].substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1))
                << row.what;
        else
            EXPECT_EQ(lines[0], expected) << row.what;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("error") != std::string::npos; }),
                  1)
            << row.what << "\n"
            << run.errors;
        // Nothing written: the watched folder holds what it held, or what the row says it holds.
        const std::set<std::string> after = folder_names(watched);
        if (row.after.empty())
            EXPECT_EQ(after, before) << row.what;
        else
            EXPECT_EQ(after, row.after) << row.what;
        EXPECT_EQ(file_bytes("afile"), "not a folder") << row.what;
    }
    if (!skipped.empty()) TOOL_MISSING("ffmpeg is not installed: rows not run:" << skipped);
}

// No display and no headless run asked for: the player says why, suggests --headless, and fails.
TEST(FailedRun, WithoutADisplayThePlayerSaysSoAndSuggestsHeadless) {
    TempDir dir;
    const CommandRun run =
        command_run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u TVKWIN_BACKEND " +
                    std::string(TVK_RUN_DIR) + "/player");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("\nrun with --headless to play the show without a window\n"), std::string::npos)
        << run.output;
}

} // namespace

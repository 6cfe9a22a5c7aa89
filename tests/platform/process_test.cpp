// Programs started by the platform (the capture's encoder, the web page opener): found only in the
// absolute folders of PATH, started with their signals at default and with no descriptor of ours
// but the files handed to them.
#include "platform/backend.h"
#include "platform/process.h"

#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void script_write(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// The same program name in the working folder and in a relative folder, each leaving a mark when it
// runs: a stranger's, which must never run.
void strangers_plant(const std::string& name) {
    for (const char* folder : {".", "rel"})
        script_write(fs::path(folder) / name,
                     "echo \"$0\" >> \"" + fs::current_path().string() + "/planted-ran\"\n");
}

const Backend& sdl2() {
    for (const Backend* backend : backends_built())
        if (std::strcmp(backend->name, "sdl2") == 0) return *backend;
    ADD_FAILURE() << "no sdl2 backend";
    return *backends_built().front();
}

// Waits up to 5 s for a file that a program started in the background writes.
std::string file_awaited(const fs::path& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return file_bytes(path);
}

} // namespace

// Empty and relative entries of PATH (before, between or after the absolute one) are passed over;
// the program found runs with SIGPIPE at its default, though this process ignores it, and without a
// descriptor this process holds open without close-on-exec.
TEST(ChildStart, OnlyAbsoluteFoldersOfPathAreSearchedAndOnlyHandedFilesReachTheProgram) {
    TempDir dir;
    strangers_plant("tvk-probe");
    const std::string real = (dir.path / "real").string();
    // Far above the numbers the shell takes for itself (10 and up).
    const int opened = open("/dev/null", O_RDONLY);
    const int leaked = fcntl(opened, F_DUPFD, 100);
    close(opened);
    ASSERT_GE(leaked, 100);
    script_write(
        "real/tvk-probe",
        "{ echo ran; while read -r key value; do [ \"$key\" = SigIgn: ] && echo \"$key $value\"; done "
        "</proc/$$/status; if [ -e /proc/$$/fd/" +
            std::to_string(leaked) + " ]; then echo leaked; fi; } >&3\n");
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const struct {
        std::string path;
        bool found;
    } cases[] = {
        {":" + real, true}, {"rel:" + real, true}, {".:" + real + ":", true}, {"::rel:.", false}, {"", false},
    };
    for (const auto& c : cases) {
        EnvironmentSet path("PATH", c.path.c_str());
        std::FILE* out = std::fopen("out.txt", "w");
        ChildProcess child;
        EXPECT_EQ(child_start(&child, {"tvk-probe"}, false, {out}), c.found) << c.path;
        if (c.found) {
            EXPECT_EQ(child_wait(&child), 0) << c.path;
        }
        std::fclose(out);
        const std::string said = file_bytes("out.txt");
        EXPECT_EQ(said.substr(0, 4), c.found ? "ran\n" : "") << c.path;
        if (c.found) {
            const size_t mask = said.find("SigIgn:");
            ASSERT_NE(mask, std::string::npos) << said;
            EXPECT_EQ(std::stoull(said.substr(mask + 7), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u)
                << "SIGPIPE stays ignored: " << said;
            EXPECT_EQ(said.find("leaked"), std::string::npos) << said;
        }
        EXPECT_FALSE(fs::exists("planted-ran")) << c.path << ": " << file_bytes("planted-ran");
    }
    std::signal(SIGPIPE, previous);
    close(leaked);
}

// F8's page opener is the desktop's xdg-open, found the same way.
TEST(ChildStart, TheWebPageOpenerIsFoundInAnAbsoluteFolderOfPath) {
    TempDir dir;
    strangers_plant("xdg-open");
    script_write("real/xdg-open", "echo \"$1\" > \"" + (dir.path / "opened").string() + "\"\n");
    EnvironmentSet path("PATH", ("rel::" + (dir.path / "real").string()).c_str());
    EXPECT_TRUE(sdl2().system.shell_open("https://example.invalid/page"));
    EXPECT_EQ(file_awaited(dir.path / "opened"), "https://example.invalid/page\n");
    EXPECT_FALSE(fs::exists("planted-ran")) << file_bytes("planted-ran");
}

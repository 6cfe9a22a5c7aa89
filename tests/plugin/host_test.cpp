// Whole shows in virtual time: part1-host running the plug-in to its end or to an injected
// Escape, and two calls of `lag` within one loading of the library.
#include "platform/library.h"
#include "platform/session.h"
#include "platform/system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

const std::string run_dir = TVK_RUN_DIR;

struct HostRun {
    int status;
    std::string output;
};

HostRun host_run(const std::string& environment, const std::string& options) {
    const std::string command = environment + " " + run_dir + "/part1-host " + options + " 2>&1";
    HostRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// At 60 frames a second the frames of t = 0 to 46983 ms are shown, 2820 of them; the frame of
// 47000 ms ends the show without being shown.
TEST(Host, AHeadlessShowEndsByItselfAfter47Seconds) {
    TempDir working;
    const HostRun run = host_run("", "--headless");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "frames 2820, virtual time 47000 ms\n");
}

// At 25 frames a second the clock's sum of 40 ms steps may fall a hair short of 47 s on the
// last of them, which then shows one more frame: the show ends within one frame of 47 s.
TEST(Host, TheFrameRateSetsTheFrameCountNotTheShowsLength) {
    TempDir working;
    const HostRun run = host_run("", "--headless --fps 25");
    EXPECT_EQ(run.status, 0) << run.output;
    int frames = 0, ms = 0;
    ASSERT_EQ(sscanf(run.output.c_str(), "frames %d, virtual time %d ms", &frames, &ms), 2) << run.output;
    EXPECT_GE(frames, 1175);
    EXPECT_LE(frames, 1176);
    EXPECT_EQ(ms, frames * 40);
}

// Escape arrives after the frame of 2000 ms; the next frame still draws and shows, then the show ends.
TEST(Host, AnInjectedEscapeEndsTheShowAfterOneMoreFrame) {
    TempDir working;
    const HostRun run = host_run(std::string(ESCAPE_VARIABLE) + "=2000", "--headless");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "frames 121, virtual time 2016 ms\n");
}

TEST(Host, RefusesUnknownOptions) {
    const HostRun run = host_run("", "--fps 0");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(host_run("", "--bogus").status, 2);
}

TEST(Host, TellsWhenThePluginIsMissing) {
    TempDir working;
    const std::string copy = working.path / "part1-host";
    std::filesystem::copy_file(run_dir + "/part1-host", copy);
    FILE* pipe = popen((copy + " --headless 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    std::string output;
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("part1.dat"), std::string::npos) << output;
}

// A second call plays the show again, and the sound library is unloaded after each.
TEST(Lag, ASecondCallPlaysTheShowAgain) {
    setenv(BACKEND_VARIABLE, "headless", 1);
    setenv(FPS_VARIABLE, "50", 1);
    setenv(ESCAPE_VARIABLE, "1000", 1);
    Library* plugin = library_load((run_dir + "/part1.dat").c_str());
    ASSERT_NE(plugin, nullptr) << library_error();
    auto lag = reinterpret_cast<void (*)()>(library_symbol(plugin, "lag"));
    ASSERT_NE(lag, nullptr);
    // Nothing else leaves the library: not even the plug-in's own clock_ms.
    EXPECT_EQ(library_symbol(plugin, "_ZN5part18clock_msEv"), nullptr);

    // The plug-in reports each show on stdout; catch it in a file.
    TempDir working;
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int report_fd = open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(report_fd, 0);
    dup2(report_fd, STDOUT_FILENO);
    close(report_fd);
    lag();
    lag();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    library_free(plugin);
    const std::string report = file_bytes(working.path / "report.txt");
    EXPECT_EQ(report, "frames 51, virtual time 1020 ms\nframes 51, virtual time 1020 ms\n");
}

} // namespace

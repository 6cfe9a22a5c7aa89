// The program's name as started: what its help and messages call it.
#include "platform/program.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramName, IsTheStartedFileWithoutFoldersOrExe) {
    const struct {
        const char* argv0;
        bool windows_names;
        const char* name;
    } cases[] = {
        {"/usr/games/tvkwin", false, "tvkwin"},
        {"./player", false, "player"},
        {"tvkwin-pictures", false, "tvkwin-pictures"},
        // On Linux a backslash is a letter and ".exe" a part of the name.
        {"dir\\player.exe", false, "dir\\player.exe"},
        {"C:\\games\\tvkwin\\player.exe", true, "player"},
        {"C:/games/part1-host.EXE", true, "part1-host"},
        {"tools\\pak.Exe", true, "pak"},
        {".exe", true, ".exe"},
        {"player.exe.txt", true, "player.exe.txt"},
        {"/usr/games/", false, "fallback"},
        {"", true, "fallback"},
        {nullptr, false, "fallback"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(program_name_of(c.argv0, c.windows_names, "fallback"), c.name)
            << (c.argv0 ? c.argv0 : "(null)") << (c.windows_names ? " with Windows names" : "");
}

} // namespace

// The player laid out as the package installs it (the program in games/, its archive in
// share/games/tvkwin) reads its own archive wherever it is started: a menu starts it in the home
// folder, where a stray picture may lie. Asked for loose files, it reads the stray one instead.
#include "content/jpeg/jpeg_encode.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(InstalledShow, ReadsItsOwnArchiveUnlessAskedForLooseFiles) {
    TempDir dir;
    fs::create_directories("usr/games");
    fs::create_directories("usr/share/games/tvkwin");
    fs::copy_file(std::string(TVK_RUN_DIR) + "/player", "usr/games/tvkwin");
    fs::copy_file(std::string(TVK_RUN_DIR) + "/part2.dat", "usr/share/games/tvkwin/part2.dat");
    fs::create_directory("home");
    const std::vector<uint8_t> stray = jpeg_encode(std::vector<uint8_t>(64 * 48 * 3, 0x80), 64, 48, 3, 90);
    std::ofstream("home/intro.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(stray.data()), std::streamsize(stray.size()));
    const std::string refused = "intro.jpg: read from the working folder in place of the archive's member\n"
                                "error: intro.jpg is 64x48, expected 320x200\n";
    const struct {
        const char* asked; // environment and options
        int status;
        std::string errors;
    } rows[] = {
        {"", 0, ""},
        {"--loose-files", 1, refused},
        {"TVKWIN_LOOSE_FILES=1", 1, refused},
        {"TVKWIN_LOOSE_FILES=0", 0, ""},
    };
    for (const auto& row : rows) {
        const std::string asked = row.asked;
        const bool option = asked.rfind("--", 0) == 0;
        const CommandRun run = command_run("{ cd home && env " + (option ? "" : asked) +
                                           " ../usr/games/tvkwin --fps 5 --frame-hashes 100000 " +
                                           (option ? asked : "") + " >/dev/null 2>../errors.txt; }");
        EXPECT_EQ(run.status, row.status) << asked << "\n" << file_bytes("errors.txt");
        EXPECT_EQ(file_bytes("errors.txt"), row.errors) << asked;
    }
}

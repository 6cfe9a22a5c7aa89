// Where data files are found (working folder, program folder, installed data folder), where the
// viewer's files go (the working folder, else the XDG data home) and how a capture folder is made.
#include "platform/folders.h"
#include "platform/system.h"

#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// This program's folder as the kernel tells it, independently of the code under test.
fs::path program_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

void file_write(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

} // namespace

TEST(Folders, ProgramFileFindsThisProgramInItsFolder) {
    std::string found;
    ASSERT_TRUE(program_file_find("test_folders", &found));
    EXPECT_TRUE(fs::equivalent(found, program_folder() / "test_folders"));
}

// Each case puts the file in some of the places; the first of working folder, program folder and
// installed data folder that holds it is the one found.
TEST(Folders, DataFileFoundInSearchOrder) {
    TempDir work;
    const std::string name = "probe-" + std::to_string(getpid()) + ".dat";
    const fs::path beside = program_folder() / name;
    const fs::path installed = program_folder() / TVK_DATA_FROM_PROGRAM / name;
    struct Case {
        bool in_work, beside, installed;
        std::string expected;
    } cases[] = {
        {true, true, true, name},
        {false, true, true, beside.string()},
        {false, false, true, installed.string()},
        {false, false, false, name},
    };
    for (const Case& c : cases) {
        if (c.in_work) file_write(work.path / name);
        if (c.beside) file_write(beside);
        if (c.installed) file_write(installed);
        std::string out;
        EXPECT_EQ(data_file_find(name.c_str(), &out), c.in_work || c.beside || c.installed);
        EXPECT_EQ(fs::path(out).lexically_normal(), fs::path(c.expected).lexically_normal());
        // A file of the working folder is no shipped file.
        EXPECT_EQ(program_file_find(name.c_str(), &out), c.beside || c.installed);
        fs::remove(work.path / name);
        fs::remove(beside);
        fs::remove(installed);
    }
    std::error_code ignored;
    for (fs::path folder = installed.parent_path(); folder != program_folder().parent_path();
         folder = folder.parent_path())
        fs::remove(folder, ignored);
}

// A writable working folder takes the files; a read-only one sends them to the data home, made
// when missing, from XDG_DATA_HOME when it is absolute, else from HOME.
TEST(Folders, OutputGoesToWorkingFolderElseDataHome) {
    TempDir home;
    {
        EnvironmentSet xdg("XDG_DATA_HOME", (home.path / "xdg").c_str());
        EXPECT_EQ(output_path("log.txt"), "log.txt");
    }
    if (!fs::is_directory("/proc/self")) GTEST_SKIP() << "no read-only folder to stand in (/proc)";
    const std::string data = (home.path / "data").string();
    struct Case {
        const char* xdg;
        fs::path expected;
    } cases[] = {
        {"xdg", home.path / ".local/share/tvkwin/shot   0.tga"}, // relative: ignored
        {nullptr, home.path / ".local/share/tvkwin/shot   0.tga"},
        {data.c_str(), home.path / "data/tvkwin/shot   0.tga"},
    };
    fs::current_path("/proc");
    EnvironmentSet home_set("HOME", home.path.c_str());
    for (const Case& c : cases) {
        EnvironmentSet xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(fs::path(output_path("shot   0.tga")), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected.parent_path()));
    }
}

// A capture folder is made when missing and taken as it is when present; anything else says why.
TEST(Folders, CaptureFolderPreparedOrRefusedWithItsReason) {
    TempDir work;
    file_write(work.path / "afile");
    struct Case {
        const char* path;
        bool ok, created;
        const char* why;
    } cases[] = {
        {"new", true, true, ""},
        {"new", true, false, ""},
        {"afile", false, false, "it is a file, not a folder"},
        {"missing/sub", false, false, "cannot create it: No such file or directory"},
        {"afile/sub", false, false, "cannot create it: Not a directory"},
        {"", false, false, "the name is empty"},
    };
    for (const Case& c : cases) {
        bool created = !c.created;
        std::string why;
        EXPECT_EQ(folder_prepare(c.path, &created, &why), c.ok) << c.path;
        EXPECT_EQ(created, c.created) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
    EXPECT_TRUE(fs::is_directory("new"));
    EXPECT_FALSE(fs::exists("missing"));
}

// The names an earlier capture left, sorted, the first three shown and the rest counted.
TEST(Folders, EarlierCaptureNamesListed) {
    TempDir work;
    struct Case {
        std::initializer_list<const char*> files;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"notes.txt", "music.wav.txt"}, "music.wav.txt"},
        {{"frame2", "notes.txt", "frame0", "music.wav"}, "frame0, frame2, music.wav"},
        {{"frame3", "frame1", "music.wav", "frame0", "frame2", "frames/x"},
         "frame0, frame1, frame2 and 3 more"},
    };
    for (const Case& c : cases) {
        fs::create_directory("old");
        for (const char* name : c.files) file_write(work.path / "old" / name);
        EXPECT_EQ(folder_names_listed("old", {"frame", "music.wav"}), c.expected);
        fs::remove_all("old");
    }
    EXPECT_EQ(folder_names_listed("missing", {"frame"}), "");
}

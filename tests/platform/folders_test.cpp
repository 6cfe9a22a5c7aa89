// Where data files are found (working folder, program folder, installed data folder), where the
// viewer's files go (the working folder, else the XDG data home) and how a capture folder is made.
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/system.h"

#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A writable working folder takes the files. A read-only one, or the home folder (where a menu
// starts the show), sends a screenshot to the pictures folder and log.txt to the state home, each in
// a folder "tvkwin" made 0700 when missing; the XDG variables count when absolute.
TEST(Folders, OutputGoesToWorkingFolderElseThePicturesFolderAndTheStateHome) {
    TempDir home;
    EnvironmentSet home_set("HOME", home.path.c_str());
    EnvironmentSet config("XDG_CONFIG_HOME", nullptr), pictures("XDG_PICTURES_DIR", nullptr);
    fs::create_directory("work");
    fs::current_path("work");
    EXPECT_EQ(output_path("log.txt", ViewerFile::log), "log.txt");
    EXPECT_EQ(output_path("shot   0.tga", ViewerFile::picture), "shot   0.tga");
    const fs::path named = home.path / "named";
    file_write(home.path / ".config/user-dirs.dirs");
    std::ofstream(home.path / ".config/user-dirs.dirs") << "# from xdg-user-dirs-update\n"
                                                        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    struct Case {
        const char* working; // "home", or "/proc" standing in for a read-only folder
        ViewerFile kind;
        const char* variable;
        std::string value;
        fs::path expected;
    } cases[] = {
        {"home", ViewerFile::log, "XDG_STATE_HOME", "", home.path / ".local/state/tvkwin"},
        {"home", ViewerFile::log, "XDG_STATE_HOME", "relative", home.path / ".local/state/tvkwin"},
        {"home", ViewerFile::log, "XDG_STATE_HOME", named.string(), named / "tvkwin"},
        {"home", ViewerFile::picture, "XDG_PICTURES_DIR", "", home.path / "Bilder/tvkwin"},
        {"home", ViewerFile::picture, "XDG_PICTURES_DIR", named.string(), named / "tvkwin"},
        {"/proc", ViewerFile::log, "XDG_STATE_HOME", "", home.path / ".local/state/tvkwin"},
        {"/proc", ViewerFile::picture, "XDG_PICTURES_DIR", "", home.path / "Bilder/tvkwin"},
    };
    for (const Case& c : cases) {
        if (std::string(c.working) == "/proc" && !fs::is_directory("/proc/self")) continue;
        fs::current_path(std::string(c.working) == "home" ? home.path : fs::path(c.working));
        EnvironmentSet variable(c.variable, c.value.empty() ? nullptr : c.value.c_str());
        const std::string name = c.kind == ViewerFile::log ? "log.txt" : "shot   0.tga";
        EXPECT_EQ(fs::path(output_path(name.c_str(), c.kind)), c.expected / name)
            << c.working << " " << c.value;
        EXPECT_EQ(fs::status(c.expected).permissions() & fs::perms::all, fs::perms::owner_all) << c.expected;
        fs::current_path(home.path);
        fs::remove_all(c.expected);
    }
    // Without user-dirs.dirs, ~/Pictures.
    fs::remove(home.path / ".config/user-dirs.dirs");
    EXPECT_EQ(fs::path(output_path("shot   0.tga", ViewerFile::picture)),
              home.path / "Pictures/tvkwin/shot   0.tga");
}

// A replacement whose run is killed while it writes (here by the file size limit's signal) leaves
// neither the file nor anything beside it: the old file stays as it was.
TEST(Files, AReplacementKilledWhileWritingLeavesNothingBehind) {
    TempDir work;
    std::ofstream("log.txt") << "old";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit small = {1024, 1024}, no_core = {0, 0};
        setrlimit(RLIMIT_FSIZE, &small);
        setrlimit(RLIMIT_CORE, &no_core);
        const std::string text(4096, 'x');
        file_replace("log.txt", text.data(), text.size());
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(folder_names("."), std::set<std::string>{"log.txt"});
    EXPECT_EQ(file_bytes("log.txt"), "old");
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

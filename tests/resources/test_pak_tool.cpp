// The pak tool from the command line: create, list, extract, and its errors.
#include "tests/resources/resources_support.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// status is the tool's exit code, or -1 when the command could not be started or did not exit
// normally; out is everything it wrote to stdout.
struct ToolRun {
    int status;
    std::string out;
};

// Runs pak with the arguments in the scratch folder; stderr is kept in err.txt.
ToolRun pak(const std::string& arguments) {
    // Run through the shell from the test's working folder, so err.txt lands there and each run
    // overwrites the last one's.
    std::string command = std::string(TVK_RUN_DIR) + "/pak " + arguments + " 2>err.txt";
    ToolRun run{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.out.append(buffer, n);
    int status = pclose(p);
    // A run that ended on a signal reports -1, which the tests take as a failure.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string errors() {
    // Holds only the stderr of the most recent pak run.
    std::vector<uint8_t> bytes = file_read("err.txt");
    return std::string(bytes.begin(), bytes.end());
}

class PakTool : public testing::Test {
  protected:
    TempDir folder; // the working folder during the test
};

} // namespace

TEST_F(PakTool, CreateListExtract) {
    std::vector<uint8_t> song = random_bytes(3000, 4);
    // 3000 random bytes then 5000 equal ones: 8000 in all, the size the listing must show.
    song.insert(song.end(), 5000, 0x80);
    std::vector<uint8_t> empty;
    std::filesystem::create_directory("in");
    file_write("in/song.s3m", song);
    file_write("in/empty.bin", empty);

    ASSERT_EQ(pak("create show.dat in/song.s3m in/empty.bin").status, 0) << errors();
    ToolRun list = pak("list show.dat");
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("song.s3m"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(" 8000\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("empty.bin"), std::string::npos) << list.out;

    // The tool finds members regardless of letter case, and "-" sends the member to stdout.
    ToolRun to_stdout = pak("extract show.dat SONG.S3M -");
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(std::vector<uint8_t>(to_stdout.out.begin(), to_stdout.out.end()), song);
    // Without a destination, the member is written under its own name in the working folder.
    EXPECT_EQ(pak("extract show.dat song.s3m").status, 0); // named after the member
    EXPECT_EQ(file_read("song.s3m"), song);
    // Extracting an empty member still creates the file.
    EXPECT_EQ(pak("extract show.dat empty.bin out.bin").status, 0);
    EXPECT_TRUE(std::filesystem::exists("out.bin"));
    EXPECT_EQ(file_read("out.bin"), empty);
}

// A second create over the same archive replaces it.
TEST_F(PakTool, CreateReplacesAnExistingArchive) {
    file_write("first.bin", {1, 2, 3});
    file_write("second.bin", {4, 5});
    ASSERT_EQ(pak("create show.dat first.bin").status, 0) << errors();
    ASSERT_EQ(pak("create show.dat second.bin").status, 0) << errors();
    ToolRun list = pak("list show.dat");
    EXPECT_EQ(list.out.find("first.bin"), std::string::npos) << list.out;
    EXPECT_EQ(pak("extract show.dat second.bin -").out, std::string("\x04\x05"));
    // Replacing the archive leaves no show.dat.tmp behind.
    EXPECT_FALSE(std::filesystem::exists("show.dat.tmp"));
}

TEST_F(PakTool, ErrorsGoToStderrWithAFailingStatus) {
    file_write("a_name_too_long.bin", {1, 2, 3});
    file_write("junk.dat", random_bytes(100, 1));
    file_write("song.bin", {1});
    std::filesystem::create_directory("other");
    // Same name but for case as song.bin, in another folder, so the two would collide as members.
    file_write("other/SONG.BIN", {2});
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"list missing.dat", "file not found [missing.dat]"},
        {"list junk.dat", "junk.dat is not a valid PAK file"},
        {"create x.dat a_name_too_long.bin", "a_name_too_long.bin"},
        {"create x.dat nothing.bin", "cannot read nothing.bin"},
        {"create x.dat song.bin other/SONG.BIN", "song.bin and SONG.BIN"},
        {"frobnicate x.dat", "usage"},
    };
    for (const Case& c : cases) {
        ToolRun run = pak(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.arguments << ": " << errors();
    }
    // None of the failed creates leaves an archive behind.
    EXPECT_FALSE(std::filesystem::exists("x.dat"));
}

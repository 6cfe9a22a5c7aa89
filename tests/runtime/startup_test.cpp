// Start-up: options, the log banner, fatal errors, screenshots, and the player's entry.
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/options.h"
#include "player/runtime/random.h"
#include "player/runtime/screenshot.h"
#include "player/runtime/show_keys.h"
#include "player/runtime/startup.h"
#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// has_option looks for the word anywhere in the line given to startup, in any letter case and as a
// plain substring: "xwindowedx" and "flag" match, while "window" and "la g" do not. Each case
// starts the headless platform and startup afresh with its own line.
TEST(Options, FoundAnywhereWhateverTheLetterCase) {
    const struct {
        const char* line;
        const char* word;
        bool found;
    } cases[] = {
        {"windowed", "windowed", true},
        {"-WINDOWED", "windowed", true},
        {"/Windowed lag", "windowed", true},
        {"xwindowedx", "windowed", true},
        {"window", "windowed", false},
        {"", "windowed", false},
        {"flag", "lag", true},
        {"LAG", "lag", true},
        {"la g", "lag", false},
    };
    for (const auto& c : cases) {
        // startup takes a writable char pointer, so each literal is first copied into a string.
        std::string line = c.line;
        platform_init("headless");
        startup(line.data(), SW_SHOWNORMAL);
        EXPECT_EQ(has_option(c.word), c.found) << c.line << " / " << c.word;
    }
    // has_option upper-cases the word it is given in place, so it needs writable storage; the
    // check below sees "windowed" turned into "WINDOWED".
    std::string word = "windowed";
    has_option(word.data());
    EXPECT_EQ(word, "WINDOWED"); // the word is upper-cased in place
}

// After random_reset the generator yields the listed sequence; startup draws 256 numbers from it,
// so the first number after startup equals the 257th of a fresh sequence.
TEST(Options, StartupDrawsTheFirst256RandomNumbers) {
    random_reset();
    const int32_t first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t expected : first) EXPECT_EQ(random_next(), expected);
    random_reset();
    for (int i = 0; i < 256; ++i) random_next();
    const int32_t after256 = random_next();
    random_reset();
    std::string line = "";
    startup(line.data(), SW_SHOWNORMAL);
    EXPECT_EQ(random_next(), after256);
}

// With lag in the line, startup writes log.txt as 65 plus signs, the title line and 65 plus signs
// again, each ended by CR LF; without lag no log is written.
TEST(LogBanner, BytesEndEachLineWithCarriageReturnAndLineFeed) {
    TempDir dir;
    std::string line = "windowed lag";
    startup(line.data(), SW_SHOWNORMAL);
    const std::string plus(65, '+');
    EXPECT_EQ(file_bytes("log.txt"), plus + "\r\n+++ tvk/win v1.0 (alpha)\r\n" + plus + "\r\n");

    // The file is removed first, so that its absence after the quiet start shows that start wrote
    // nothing.
    std::filesystem::remove("log.txt");
    std::string quiet = "windowed";
    startup(quiet.data(), SW_SHOWNORMAL);
    EXPECT_FALSE(std::filesystem::exists("log.txt"));
}

// Each start replaces log.txt whole: a link at its name is replaced, never written through.
TEST(LogBanner, ALinkAtItsNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    std::ofstream("target") << "the viewer's own file";
    // log.txt starts as a symbolic link to target; after startup target must keep its text and
    // log.txt must be a plain file that begins with the banner.
    std::filesystem::create_symlink(dir.path / "target", "log.txt");
    std::string line = "lag";
    startup(line.data(), SW_SHOWNORMAL);
    EXPECT_EQ(file_bytes("target"), "the viewer's own file");
    EXPECT_FALSE(std::filesystem::is_symlink("log.txt"));
    EXPECT_EQ(file_bytes("log.txt").substr(0, 65), std::string(65, '+'));
    // Only the two names remain, so whatever startup writes on the way to replacing the link is
    // gone.
    EXPECT_EQ(folder_names("."), (std::set<std::string>{"log.txt", "target"})) << "no temporary file left";
}

// A folder named log.txt stops the log from being written; startup reports it on stderr with the
// name in the message and returns, so the show goes on.
TEST(LogBanner, AFolderThatCannotBeWrittenDoesNotStopTheShow) {
    TempDir dir;
    std::filesystem::create_directory("log.txt"); // a folder where the file should go
    std::string line = "lag";
    testing::internal::CaptureStderr();
    startup(line.data(), SW_SHOWNORMAL);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("log.txt"), std::string::npos);
}

// fatal_error formats its message printf-style, writes "error: " and the message with one newline
// to stderr and exits with status 1; the anchors ^ and $ allow nothing else, and the brackets are
// escaped for the regular expression.
TEST(FatalError, ShowsTheBoxTextOnStderrAndExitsWithOne) {
    platform_init("headless");
    EXPECT_EXIT(fatal_error("file not found [%s]", "part2.dat"), ::testing::ExitedWithCode(1),
                "^error: file not found \\[part2.dat\\]\n$");
}

// Shared between the hook and the test: the hook stores the message and jumps back here, so
// fatal_error never reaches its exit.
std::jmp_buf fatal_return;
std::string fatal_message;

// Installed with fatal_error_set_hook; the longjmp returns control to the test's setjmp, never
// into fatal_error.
void fatal_catch(const char* message) {
    fatal_message = message;
    std::longjmp(fatal_return, 1);
}

TEST(FatalError, LongMessagesAreCutNotOverrun) {
    const std::string huge(5000, 'x');
    fatal_error_set_hook(fatal_catch);
    // setjmp returns 0 on the first pass, so fatal_error is called; after the hook's longjmp it
    // returns 1 and the call is skipped.
    if (setjmp(fatal_return) == 0) fatal_error("%s and more", huge.c_str());
    // Clearing the hook lets later fatal errors exit as usual.
    fatal_error_set_hook(nullptr);
    // The formatted text, 5000 x's and " and more", is cut to 799 characters, so the tail is lost
    // whole.
    EXPECT_EQ(fatal_message, std::string(799, 'x'));
}

// Names follow "shot%4i.tga": the number is right-aligned in four characters with leading spaces,
// so 9 gives "shot   9.tga" and 10 gives "shot  10.tga". The counter may start above zero when
// earlier shots were taken in the same process, so shots are taken until it passes 10.
TEST(Screenshot, NamesCountUpWithTheSpacesOfAFourCharacterField) {
    TempDir dir;
    platform_init("headless");
    std::string line = "windowed";
    startup(line.data(), SW_SHOWNORMAL);
    display_open(320, 200, true);
    const int32_t first = screenshot_counter();
    while (screenshot_counter() <= 10) screenshot();
    char name[32];
    for (int32_t n = first; n <= 10; ++n) {
        std::snprintf(name, sizeof name, "shot%4i.tga", n);
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    // The number 9 is checked below, so this run must have started at or before it.
    ASSERT_LE(first, 9);
    EXPECT_TRUE(std::filesystem::exists("shot   9.tga"));
    EXPECT_TRUE(std::filesystem::exists("shot  10.tga"));
    display_release();
    platform_shutdown();
}

// A name already taken, by an earlier shot or by a link planted there, is passed over and never
// written through: the shot takes the next free number.
TEST(Screenshot, ATakenNameIsPassedOverAndALinkNeverWrittenThrough) {
    // The name of the current number is made a link to target and the next number's name an
    // existing file; the shot must pass over both, take the number after them and leave both as
    // they were.
    TempDir dir;
    platform_init("headless");
    std::string line = "windowed";
    startup(line.data(), SW_SHOWNORMAL);
    display_open(320, 200, true);
    std::ofstream("target") << "the viewer's own file";
    char name[32];
    std::snprintf(name, sizeof name, "shot%4i.tga", screenshot_counter());
    std::filesystem::create_symlink(dir.path / "target", name);
    std::snprintf(name, sizeof name, "shot%4i.tga", screenshot_counter() + 1);
    std::ofstream(name) << "an earlier shot";
    screenshot();
    EXPECT_EQ(file_bytes("target"), "the viewer's own file");
    EXPECT_EQ(file_bytes(name), "an earlier shot");
    // The counter now stands one past the shot just taken; that file holds the 18-byte header and
    // 320 * 200 * 3 = 192000 bytes of pixels.
    std::snprintf(name, sizeof name, "shot%4i.tga", screenshot_counter() - 1);
    EXPECT_EQ(std::filesystem::file_size(name), 18u + 320u * 200u * 3u) << name;
    display_release();
    platform_shutdown();
}

// write_tga writes an uncompressed 24-bit image whose rows run from the bottom of the frame up,
// each pixel as blue, green, red, dropping the fourth byte.
TEST(Screenshot, TgaBytesBottomRowFirstInBlueGreenRed) {
    TempDir dir;
    std::vector<uint32_t> frame(320 * 200, 0xFF000000); // the fourth byte is never written
    frame[0] = 0xFF112233;                              // top-left
    frame[199 * 320 + 1] = 0x00445566;                  // bottom row, second pixel
    ASSERT_TRUE(write_tga("x.tga", frame.data(), 320, 200));
    const std::string bytes = file_bytes("x.tga");
    ASSERT_EQ(bytes.size(), 192018u);
    // Image type 2 is uncompressed true colour; width 0x0140 = 320 and height 0x00C8 = 200 are
    // little-endian, 24 is the depth, and the final descriptor 0 puts the origin at the bottom
    // left.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xC8, 0x00, 24, 0};
    EXPECT_EQ(bytes.substr(0, 18), std::string(reinterpret_cast<const char*>(header), 18));
    // Offset 18 + 3 is the second pixel of the first stored row, which is frame row 199: 0x445566
    // stored as 66 55 44.
    EXPECT_EQ(bytes.substr(18 + 3, 3), "\x66\x55\x44");         // the bottom row comes first
    // Each stored row is 320 * 3 = 960 bytes, so the 200th stored row, starting at 18 + 199 * 960,
    // holds frame row 0.
    EXPECT_EQ(bytes.substr(18 + 199 * 960, 3), "\x33\x22\x11"); // the top row is last
    // The third stored pixel comes from 0xFF000000: the top byte is dropped, leaving three zero
    // bytes.
    EXPECT_EQ(bytes.substr(18 + 6, 3), std::string(3, '\0'));
    EXPECT_FALSE(write_tga("no/such/folder/x.tga", frame.data(), 320, 200));
}

// The player's options parsed from these arguments (after the program's name).
OptionsVerdict options_of(const std::vector<const char*>& args, PlayerOptions* options) {
    // argv[0] is the program's name, as options_parse expects; the casts only fit the char**
    // signature.
    std::vector<char*> argv = {const_cast<char*>("player")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    return options_parse(int(argv.size()), argv.data(), options);
}

// Runs a copy of the built player in a fresh folder, so that no part2.dat is found beside it;
// returns its exit status and what it wrote to stderr.
int player_run(const std::string& options, std::string* err, const std::string& environment = "") {
    // The copy lands in the current folder, a fresh TempDir, and overwrite_existing lets one test
    // run the player more than once.
    std::filesystem::copy_file(std::string(TVK_RUN_DIR) + "/player", "player",
                               std::filesystem::copy_options::overwrite_existing);
    // The environment text comes first so the shell sets the variable for the player alone; stderr
    // goes to stderr.txt and stdout is dropped.
    const std::string command = environment + " ./player " + options + " 2>stderr.txt >/dev/null";
    const int status = std::system(command.c_str());
    *err = file_bytes("stderr.txt");
    // A player that ends without exiting normally, such as by a signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With lag given, log.txt is written before the missing archive ends the run with status 1 and a
// single error line.
TEST(Entry, WithoutTheArchiveTheShowEndsWithTheErrorAfterTheLogBanner) {
    TempDir dir;
    std::string err;
    EXPECT_EQ(player_run("--headless lag windowed", &err), 1);
    EXPECT_EQ(err, "error: file not found [part2.dat]\n");
    EXPECT_TRUE(std::filesystem::exists("log.txt"));
}

// Options with dashes set fields; every other word, its dashes or slashes kept, joins
// options.words with single spaces, and "--FLAG" is such a word. Of --no-vsync and --vsync the
// later wins, and --headless sets virtual time. An unknown option, or --fps with no number, gives
// wrong; fields are checked only when the verdict is play.
TEST(Entry, ShowWordsCountWithDashesAndUnknownOptionsAreRefused) {
    const struct {
        std::vector<const char*> args;
        OptionsVerdict verdict;
        const char* words;
        bool vsync, square, headless;
    } cases[] = {
        {{"--windowed"}, OptionsVerdict::play, "--windowed", true, false, false},
        {{"-lag", "/windowed"}, OptionsVerdict::play, "-lag /windowed", true, false, false},
        {{"--FLAG", "--headless"}, OptionsVerdict::play, "--FLAG", true, false, true},
        {{"--no-vsync", "--square-pixels"}, OptionsVerdict::play, "", false, true, false},
        {{"--no-vsync", "--vsync"}, OptionsVerdict::play, "", true, false, false},
        {{"--bogus"}, OptionsVerdict::wrong, "", true, false, false},
        {{"--fps", "x"}, OptionsVerdict::wrong, "", true, false, false},
        {{"--fps"}, OptionsVerdict::wrong, "", true, false, false},
    };
    for (const auto& c : cases) {
        PlayerOptions options;
        const OptionsVerdict verdict = options_of(c.args, &options);
        EXPECT_EQ(verdict, c.verdict) << c.args[0];
        if (verdict != OptionsVerdict::play) continue;
        EXPECT_EQ(options.words, c.words);
        EXPECT_EQ(options.vsync, c.vsync) << c.args[0];
        EXPECT_EQ(options.square_pixels, c.square) << c.args[0];
        EXPECT_EQ(options.run.virtual_time, c.headless) << c.args[0];
    }
    TempDir dir;
    std::string err;
    // A wrong verdict ends the player with status 2 and one line naming the option.
    EXPECT_EQ(player_run("--bogus", &err), 2);
    EXPECT_EQ(err, "player: unknown option --bogus (see --help)\n");
    // The words reach the show: --lag writes the log before the missing archive ends the run.
    EXPECT_EQ(player_run("--headless --lag", &err), 1);
    EXPECT_TRUE(std::filesystem::exists("log.txt"));
}

// An option's value after an equals sign is the option's, never a show word, even when it holds
// one ("/tmp/flags" holds "lag").
TEST(Entry, OptionsTakeTheirValueAfterAnEqualsSign) {
    const struct {
        std::vector<const char*> args;
        OptionsVerdict verdict;
        const char* capture;
        int32_t fps, every, hashes;
        const char* words;
    } cases[] = {
        {{"--capture=/tmp/flags"}, OptionsVerdict::play, "/tmp/flags", 60, 1, 0, ""},
        {{"--capture", "/tmp/flags", "lag"}, OptionsVerdict::play, "/tmp/flags", 60, 1, 0, "lag"},
        {{"--capture=a=b", "--fps=30"}, OptionsVerdict::play, "a=b", 30, 1, 0, ""},
        {{"--capture-every=7", "--frame-hashes=250", "windowed"},
         OptionsVerdict::play,
         nullptr,
         60,
         7,
         250,
         "windowed"},
        {{"--capture="}, OptionsVerdict::play, "", 60, 1, 0, ""},
        {{"--fps=lag"}, OptionsVerdict::wrong, nullptr, 0, 0, 0, ""},
        {{"--fps="}, OptionsVerdict::wrong, nullptr, 0, 0, 0, ""},
        {{"--fps=0"}, OptionsVerdict::wrong, nullptr, 0, 0, 0, ""},
        {{"--frame-hashes=1x"}, OptionsVerdict::wrong, nullptr, 0, 0, 0, ""},
        {{"--headless=flag"}, OptionsVerdict::wrong, nullptr, 0, 0, 0, ""},
        {{"--help=lag"}, OptionsVerdict::wrong, nullptr, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        PlayerOptions options;
        const OptionsVerdict verdict = options_of(c.args, &options);
        EXPECT_EQ(verdict, c.verdict) << c.args[0];
        if (verdict != OptionsVerdict::play) continue;
        EXPECT_STREQ(options.run.capture_dir, c.capture) << c.args[0];
        EXPECT_EQ(options.run.fps, c.fps) << c.args[0];
        EXPECT_EQ(options.run.capture_every, c.every) << c.args[0];
        EXPECT_EQ(options.run.hash_every, c.hashes) << c.args[0];
        // Virtual time is expected whenever a capture folder or frame hashes are set; "--capture="
        // gives an empty but non-null folder, so it counts too.
        EXPECT_EQ(options.run.virtual_time, c.capture || c.hashes) << c.args[0];
        EXPECT_EQ(options.words, c.words) << c.args[0];
    }
    TempDir dir;
    std::string err;
    // Zero lies outside the 1 to 1000 range, and --trace takes no value, so both end with status
    // 2.
    EXPECT_EQ(player_run("--fps=0", &err), 2);
    EXPECT_EQ(err, "player: --fps needs a number from 1 to 1000\n");
    EXPECT_EQ(player_run("--trace=lag", &err), 2);
    EXPECT_EQ(err, "player: --trace takes no value\n");
}

// An unknown TVKWIN_BACKEND makes the player exit with 1, naming the value;
// backend_named_by_environment returns "headless" as given, "sdl2" for an empty value and null for
// "SDL2", so the match is case-sensitive.
TEST(Entry, ABackendNameThatIsNoneOfOursIsRefused) {
    TempDir dir;
    std::string err;
    EXPECT_EQ(player_run("windowed", &err, "TVKWIN_BACKEND=bogus"), 1);
    EXPECT_EQ(err.substr(0, err.find('\n')), "TVKWIN_BACKEND names no backend of this program: bogus");
    {
        const EnvironmentSet named("TVKWIN_BACKEND", "headless");
        EXPECT_STREQ(backend_named_by_environment(), "headless");
    }
    {
        const EnvironmentSet empty("TVKWIN_BACKEND", "");
        EXPECT_STREQ(backend_named_by_environment(), "sdl2");
    }
    {
        const EnvironmentSet wrong_case("TVKWIN_BACKEND", "SDL2");
        EXPECT_EQ(backend_named_by_environment(), nullptr);
    }
    // platform_init refuses the upper-case name and returns false, and platform_backend still
    // reports "headless".
    EXPECT_FALSE(platform_init("SDL2"));
    EXPECT_STREQ(platform_backend(), "headless");
}

// The whole output of a command and its exit status.
std::string command_output(const char* command, int* status) {
    // popen reads the command's stdout; if it fails, the text stays empty and the status is -1.
    FILE* out = popen(command, "r");
    std::string text;
    char block[256];
    // Blocks of up to 256 bytes are appended until fread returns 0 at the end of the output.
    for (size_t n; out && (n = std::fread(block, 1, sizeof block, out)) > 0;) text.append(block, n);
    *status = out ? pclose(out) : -1;
    return text;
}

TEST(Entry, VersionAndHelp) {
    int status = -1;
    // TVK_RUN_DIR is a string literal, joined to the command at compile time.
    EXPECT_EQ(command_output(TVK_RUN_DIR "/player --version", &status), "tvk/win v1.0 (alpha)\n");
    EXPECT_EQ(status, 0);
    // The help names every option and lists the keys from the key table.
    const std::string help = command_output(TVK_RUN_DIR "/player --help", &status);
    EXPECT_EQ(status, 0);
    // rfind at position 0 tests for a prefix: the help must begin with the usage line.
    EXPECT_EQ(help.rfind("usage: player [windowed] [lag] [options]\n", 0), 0u) << help;
    // Each option must stand on an indented help line, after two spaces and followed by a space.
    for (const char* option : {"--headless", "--capture DIR", "--fps N", "--capture-every K", "--trace",
                               "--frame-hashes K", "--benchmark", "--no-vsync", "--vsync", "--square-pixels"})
        EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
    EXPECT_NE(help.find("keys: " + show_keys_describe() + "\n"), std::string::npos) << help;
    EXPECT_NE(help.find("Escape ends the show"), std::string::npos) << help;
}

// The manuals are written by hand; each must still name every key of the table, in its own way.
TEST(Entry, EveryManualNamesEveryKey) {
    // Each manual writes a key's name between its own delimiters, such as ".B " and a newline in
    // the manual page.
    const struct {
        const char* path;
        const char* before;
        const char* after;
    } manuals[] = {
        {"/README.md", " ", " "},
        {"/package/tvkwin.6", ".B ", "\n"},
        {"/package/README-windows.txt", "\n  ", " "},
    };
    // Each line of the table holds the code, the action and the name, separated by tabs; only the
    // third field is kept.
    std::istringstream table(show_keys_table());
    std::vector<std::string> names;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string code, action, name;
        std::getline(fields, code, '\t');
        std::getline(fields, action, '\t');
        std::getline(fields, name, '\t');
        names.push_back(name);
    }
    ASSERT_FALSE(names.empty());
    for (const auto& manual : manuals) {
        const std::string text = file_bytes(std::string(TVK_SOURCE_DIR) + manual.path);
        ASSERT_FALSE(text.empty()) << manual.path;
        for (const std::string& name : names)
            EXPECT_NE(text.find(manual.before + name + manual.after), std::string::npos)
                << manual.path << ": " << name;
    }
}

// Installed under other names, both programs answer to them: the help, the usage and the errors
// say the name each was started by, and --version prints the title with status 0.
TEST(Entry, EachProgramNamesItselfAsStarted) {
    // Symbolic links give each built program its installed name in a temporary folder; the help
    // must start with "usage: " and that name and never mention the built name.
    const struct {
        const char* built;
        const char* installed;
    } programs[] = {{"player", "tvkwin"}, {"part1-host", "tvkwin-pictures"}};
    const TempDir folder;
    for (const auto& program : programs) {
        const std::string link = (folder.path / program.installed).string();
        std::filesystem::create_symlink(std::string(TVK_RUN_DIR "/") + program.built, link);
        int status = -1;
        EXPECT_EQ(command_output((link + " --version").c_str(), &status), "tvk/win v1.0 (alpha)\n") << link;
        EXPECT_EQ(status, 0) << link;
        const std::string help = command_output((link + " --help").c_str(), &status);
        EXPECT_EQ(status, 0) << link;
        EXPECT_EQ(help.rfind(std::string("usage: ") + program.installed + " [", 0), 0u) << help;
        EXPECT_EQ(help.find(program.built), std::string::npos) << help;
        // The order "2>&1 >/dev/null" sends stderr into the pipe before stdout is dropped, so only
        // the error text is read.
        const std::string error = command_output((link + " --fps 0 2>&1 >/dev/null").c_str(), &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << link;
        EXPECT_EQ(error.rfind(std::string(program.installed) + ": --fps ", 0), 0u) << error;
    }
}

// What a program's help lists under a heading: the first word of each indented line that follows.
std::vector<std::string> help_list(const std::string& help, const std::string& heading) {
    // The words under a heading are taken from the lines that follow it and start with two spaces;
    // any other line ends the list, and a later line starting with the heading starts a new one.
    std::istringstream lines(help);
    std::vector<std::string> words;
    bool under = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(heading, 0) == 0) {
            under = true;
        } else if (under && line.rfind("  ", 0) == 0) {
            // A line with no space after its word makes find return npos, and substr then takes
            // the rest of the line.
            words.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else {
            under = false;
        }
    }
    return words;
}

// Every double-dash option a help names, once each.
std::vector<std::string> help_options(const std::string& help) {
    std::vector<std::string> options;
    // Every "--" is followed by lowercase letters and dashes: "--capture-every K" gives
    // "--capture-every". A bare "--" with nothing after it is skipped, and repeats keep their
    // first place.
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < help.size() && ((help[end] >= 'a' && help[end] <= 'z') || help[end] == '-')) ++end;
        const std::string option = help.substr(at, end - at);
        if (end > at + 2 && std::find(options.begin(), options.end(), option) == options.end())
            options.push_back(option);
    }
    return options;
}

// Whether text names word on its own: no letter, digit or dash (a manual page's "\-" too) goes on
// from it, so that --capture is not found in --capture-every.
bool names_word(const std::string& text, const std::string& word) {
    // Each occurrence is tried in turn; the word counts when what follows it is neither a letter,
    // digit, dash or underscore, nor the start of "\-", and the end of the text counts as a space.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        const char next = end < text.size() ? text[end] : ' ';
        const bool goes_on = std::isalnum(static_cast<unsigned char>(next)) || next == '-' || next == '_' ||
                             text.compare(end, 2, "\\-") == 0;
        if (!goes_on) return true;
    }
    return false;
}

// The part of text from the first begin marker to the next end marker after it.
std::string text_part(const std::string& text, const std::string& begin, const std::string& end) {
    // An absent begin marker gives an empty part, and an absent end marker gives the rest of the
    // text. The end is searched for after the begin marker, so both may be the same text, as
    // "\nExit status" is in the Windows readme.
    const size_t from = text.find(begin);
    if (from == std::string::npos) return "";
    const size_t to = text.find(end, from + begin.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// A manual page writes each dash as "\-".
std::string groff_dashes(const std::string& word) {
    std::string out;
    // "--fps" becomes "\-\-fps", as the manual page writes it.
    for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The hand-written manuals against the programs' own help: each manual names, in its part for each
// program, every option that program's help gives, and in its exit status part every status, and
// anywhere every variable the helps list.
TEST(Entry, EveryManualNamesEveryOptionStatusAndVariable) {
    const struct {
        const char* path;
        const char* player_part; // from here to program_part...
        const char* host_part;   // ...and from here to end_part
        const char* end_part;
        const char* status_part; // the exit statuses, to the next blank line or heading
        const char* status_end;
        const char* status_before; // how a status is written there
        const char* status_after;
        bool groff;
    } manuals[] = {
        {"/README.md", "\n## Running", "\n### The plug-in show", "\n## Debian package", "\nExit statuses",
         "\n\n", "`", "`", false},
        {"/package/tvkwin.6", "\n.SS tvkwin\n", "\n.SS tvkwin\\-pictures", "\n.SH KEYS", "\n.SH EXIT STATUS",
         "\n.SH", "\n.B ", "\n", true},
        {"/package/README-windows.txt", "\nOptions of player.exe", "\nOptions of part1-host.exe",
         "\nExit status", "\nExit status", "\n\n", "\n  ", " ", false},
    };
    const struct {
        const char* program;
        bool host;
    } programs[] = {{"player", false}, {"part1-host", true}};
    // For each manual and each program, the program's --help is read and its options, exit
    // statuses and environment variables are looked for in the manual.
    for (const auto& manual : manuals) {
        const std::string text = file_bytes(std::string(TVK_SOURCE_DIR) + manual.path);
        ASSERT_FALSE(text.empty()) << manual.path;
        const std::string statuses = text_part(text, manual.status_part, manual.status_end);
        for (const auto& program : programs) {
            int status = -1;
            const std::string help =
                command_output((std::string(TVK_RUN_DIR "/") + program.program + " --help").c_str(), &status);
            ASSERT_EQ(status, 0) << program.program;
            // The player's part runs from player_part to host_part, and the host's from host_part
            // to end_part.
            const std::string part = program.host ? text_part(text, manual.host_part, manual.end_part)
                                                  : text_part(text, manual.player_part, manual.host_part);
            ASSERT_FALSE(part.empty()) << manual.path << ": no part for " << program.program;
            const std::vector<std::string> options = help_options(help);
            // The minimum counts keep a help that yields no options, statuses or variables from
            // passing the loops without a check.
            EXPECT_GE(options.size(), 5u) << help;
            for (const std::string& option : options)
                EXPECT_TRUE(names_word(part, manual.groff ? groff_dashes(option) : option))
                    << manual.path << " lacks " << program.program << "'s " << option;
            const std::vector<std::string> codes = help_list(help, "exit status");
            EXPECT_GE(codes.size(), 5u) << help;
            for (const std::string& code : codes)
                EXPECT_NE(statuses.find(manual.status_before + code + manual.status_after), std::string::npos)
                    << manual.path << " lacks " << program.program << "'s exit status " << code;
            const std::vector<std::string> variables = help_list(help, "environment");
            EXPECT_GE(variables.size(), 2u) << help;
            // Variables are looked for in the whole manual, not only in the program's part.
            for (const std::string& variable : variables)
                EXPECT_TRUE(names_word(text, variable)) << manual.path << " lacks " << variable;
        }
    }
}

} // namespace

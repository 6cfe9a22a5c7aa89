// The player's command line: run options, the help text, and the words passed on to the show.
#include "player/runtime/options.h"

#include "platform/capture_session.h"
#include "platform/command_line.h"
#include "platform/program.h"
#include "platform/system.h"
#include "player/runtime/show_keys.h"
#include "player/runtime/startup.h"
#include "player/runtime/timeline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The options, in the help's order; a new one is its row here, its enumerator and its case below.
enum class PlayerOption {
    headless,
    capture,
    fps,
    capture_every,
    capture_size,
    trace,
    frame_hashes,
    benchmark,
    start_at,
    no_vsync,
    vsync,
    square_pixels,
    loose_files,
    help,
    version,
};

// Each row gives an enumerator's value as its id, the spelling, the kind of value, the placeholder
// shown in the help, the bounds of a number (0 and 0 where the value is no number) and the help
// text; start_at's upper bound follows SHOW_STRETCHES, so a changed stretch count needs no edit
// here.
constexpr OptionRow PLAYER_OPTIONS[] = {
    {int32_t(PlayerOption::headless), "--headless", OptionValue::none, nullptr, 0, 0,
     "no window and no sound: the show runs in memory on a virtual\nclock, as fast as the machine allows"},
    {int32_t(PlayerOption::capture), "--capture", OptionValue::folder, "DIR", 0, 0,
     "run headless and write DIR/show.mp4 (through ffmpeg when it is\n"
     "installed, else DIR/frame-000000.png ...) and DIR/show.wav"},
    {int32_t(PlayerOption::fps), "--fps", OptionValue::number, "N", 1, 1000,
     "frames per second of the virtual clock (default 60)"},
    {int32_t(PlayerOption::capture_every), "--capture-every", OptionValue::number, "K", 1, 1000000,
     "keep one frame in K"},
    {int32_t(PlayerOption::capture_size), "--capture-size", OptionValue::size, "WxH", 0, 0,
     "every captured frame the window's picture at that size,\n"
     "320x200 to 3840x2880 (default: video 1440x1080, PNG 320x200)"},
    {int32_t(PlayerOption::trace), "--trace", OptionValue::none, nullptr, 0, 0,
     "a line on stdout as each stretch begins"},
    {int32_t(PlayerOption::frame_hashes), "--frame-hashes", OptionValue::number, "K", 1, 1000000,
     "run headless and print a hash of one frame in K"},
    {int32_t(PlayerOption::benchmark), "--benchmark", OptionValue::none, nullptr, 0, 0,
     "run headless and time every stretch against a plain frame copy"},
    {int32_t(PlayerOption::start_at), "--start-at", OptionValue::number, "S", 0, SHOW_STRETCHES - 1,
     "start at stretch S (0 the first) as an uninterrupted run reaches it:\n"
     "the same frames, clocks and music from there on"},
    {int32_t(PlayerOption::no_vsync), "--no-vsync", OptionValue::none, nullptr, 0, 0,
     "present as fast as possible instead of once a screen refresh"},
    {int32_t(PlayerOption::vsync), "--vsync", OptionValue::none, nullptr, 0, 0,
     "present once a screen refresh (the default)"},
    {int32_t(PlayerOption::square_pixels), "--square-pixels", OptionValue::none, nullptr, 0, 0,
     "show the 320x200 pixels square instead of at 4:3"},
    {int32_t(PlayerOption::loose_files), "--loose-files", OptionValue::none, nullptr, 0, 0,
     "read a file of the working folder in place of the archive's member\n"
     "of that name, as a show run from its build folder always does"},
    {int32_t(PlayerOption::help), "--help", OptionValue::none, nullptr, 0, 0, nullptr},
    {int32_t(PlayerOption::version), "--version", OptionValue::none, nullptr, 0, 0, nullptr},
};
// The check runs at compile time, so a row inserted out of its enumerator's place stops the build
// instead of pairing an id with the wrong option at run time.
static_assert(options_in_id_order(PLAYER_OPTIONS), "the rows in their enumerators' order");

void usage_print() {
    std::printf("usage: %s [windowed] [lag] [options]\n"
                "  windowed            start in a window (F2 switches at any time)\n"
                "  lag                 write log.txt at start-up\n",
                program_name());
    // 22 is the column where help text starts: "  windowed" is 10 characters followed by 12
    // spaces, so the table's rows line up with the hand-written rows above and the environment
    // rows below.
    options_help_write(stdout, PLAYER_OPTIONS, 22);
    // The two %s take the key list and then the backend names; a line added to this text must keep
    // its placeholders in step with the two arguments.
    std::printf("an option's value may also follow an equals sign: --capture=DIR, --fps=30\n"
                "keys: %s\n"
                "exit status:\n"
                "  0    the show is over, or Escape ended it\n"
                "  1    an error, said on stderr\n"
                "  2    a wrong command line\n"
                "  130  SIGINT (Ctrl-C) ended the show, or a signal ended a capture\n"
                "  143  SIGTERM ended the show\n"
                "environment:\n"
                "  TVKWIN_BACKEND      %s: the backend when no option chooses one\n"
                "  TVKWIN_SCALER       gpu or cpu: where the picture is scaled to the window\n"
                "  TVKWIN_SCREEN_BITS  24, 16 or 15: the depth of the emulated full-screen display\n"
                "  TVKWIN_LOOSE_FILES  1: as --loose-files\n",
                show_keys_describe().c_str(), backend_names_listed().c_str());
}

// Whether the argument holds one of the words the show looks for, in any letter case.
bool holds_show_word(const char* argument) {
    // Only ASCII letters are raised, and the match is a substring, so "--Windowed", "--no-lag" and
    // "--flag" all count as holding a show word.
    std::string upper = argument;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper.find("WINDOWED") != std::string::npos || upper.find("LAG") != std::string::npos;
}

} // namespace

OptionsVerdict options_parse(int argc, char** argv, PlayerOptions* options) {
    *options = {};
    options->vsync = true;
    const char* loose = std::getenv("TVKWIN_LOOSE_FILES");
    // Only the exact text "1" turns loose files on; "true" or "yes" leaves them off, and no option
    // turns them off again.
    options->run.loose_files = loose && std::strcmp(loose, "1") == 0;
    for (int i = 1; i < argc; ++i) {
        ArgumentRead read;
        // i goes by address because an option written as --name value also takes the next
        // argument, which the loop must then skip.
        const ArgumentKind kind = argument_read(PLAYER_OPTIONS, argc, argv, &i, &read);
        if (kind == ArgumentKind::wrong) return OptionsVerdict::wrong;
        if (kind == ArgumentKind::other) {
            // Only double-dash arguments are checked: "-x" or a plain word joins the words, while
            // "--bogus" is refused unless it holds a show word.
            if (std::strncmp(read.text, "--", 2) == 0 && !holds_show_word(read.text)) {
                argument_refuse(read.text);
                return OptionsVerdict::wrong;
            }
            // "windowed" and "lag" are found anywhere on the command line, with or without dashes.
            if (!options->words.empty()) options->words += ' ';
            options->words += read.text;
            continue;
        }
        ShowRun& run = options->run;
        // A later flag overrides an earlier one, so --vsync --no-vsync ends with vsync off; the
        // options that need the virtual clock set virtual_time themselves, and nothing in the loop
        // clears it.
        switch (PlayerOption(read.option->id)) {
        case PlayerOption::help:
            usage_print();
            return OptionsVerdict::done;
        case PlayerOption::version:
            std::printf("%s\n", SHOW_TITLE);
            return OptionsVerdict::done;
        case PlayerOption::headless:
            run.virtual_time = true;
            break;
        case PlayerOption::capture:
            run.capture_dir = read.text;
            run.virtual_time = true;
            break;
        case PlayerOption::fps:
            run.fps = read.number;
            break;
        case PlayerOption::capture_every:
            run.capture_every = read.number;
            break;
        case PlayerOption::capture_size:
            capture_size_parse(read.text, &run.capture_width, &run.capture_height);
            break;
        case PlayerOption::frame_hashes:
            run.hash_every = read.number;
            run.virtual_time = true;
            break;
        case PlayerOption::trace:
            run.trace = true;
            break;
        case PlayerOption::benchmark:
            run.benchmark = run.virtual_time = true;
            break;
        case PlayerOption::start_at:
            run.start_stretch = read.number;
            break;
        case PlayerOption::vsync:
            options->vsync = true;
            break;
        case PlayerOption::no_vsync:
            options->vsync = false;
            break;
        case PlayerOption::square_pixels:
            options->square_pixels = true;
            break;
        case PlayerOption::loose_files:
            run.loose_files = true;
            break;
        }
    }
    // A show in real time cannot play its earlier stretches unseen: its clocks are the screen's and
    // the sound's.
    if (options->run.start_stretch > 0 && !options->run.virtual_time) {
        std::fprintf(stderr, "%s: --start-at needs the virtual clock: add --headless\n", program_name());
        return OptionsVerdict::wrong;
    }
    return OptionsVerdict::play;
}

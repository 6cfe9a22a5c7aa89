// The player's command line: run options, the help text, and the words passed on to the show.
#include "player/runtime/options.h"

#include "platform/capture_session.h"
#include "platform/program.h"
#include "player/runtime/show_keys.h"
#include "player/runtime/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void usage_print() {
    std::printf("usage: %s [windowed] [lag] [options]\n"
                "  windowed            start in a window (F2 switches at any time)\n"
                "  lag                 write log.txt at start-up\n"
                "  --headless          no window and no sound: the show runs in memory on a virtual\n"
                "                      clock, as fast as the machine allows\n"
                "  --capture DIR       run headless and write DIR/show.mp4 (through ffmpeg when it is\n"
                "                      installed, else DIR/frame-000000.png ...) and DIR/show.wav\n"
                "  --fps N             frames per second of the virtual clock (default 60)\n"
                "  --capture-every K   keep one frame in K\n"
                "  --capture-size WxH  every captured frame the window's picture at that size,\n"
                "                      320x200 to 3840x2880 (default: video 1440x1080, PNG 320x200)\n"
                "  --trace             a line on stdout as each stretch begins\n"
                "  --frame-hashes K    run headless and print a hash of one frame in K\n"
                "  --benchmark         run headless and time every stretch against a plain frame copy\n"
                "  --no-vsync          present as fast as possible instead of once a screen refresh\n"
                "  --vsync             present once a screen refresh (the default)\n"
                "  --square-pixels     show the 320x200 pixels square instead of at 4:3\n"
                "  --loose-files       read a file of the working folder in place of the archive's member\n"
                "                      of that name, as a show run from its build folder always does\n"
                "  --help, --version\n"
                "an option's value may also follow an equals sign: --capture=DIR, --fps=30\n"
                "keys: %s\n"
                "exit status:\n"
                "  0    the show is over, or Escape ended it\n"
                "  1    an error, said on stderr\n"
                "  2    a wrong command line\n"
                "  130  SIGINT (Ctrl-C) ended the show, or a signal ended a capture\n"
                "  143  SIGTERM ended the show\n"
                "environment:\n"
                "  TVKWIN_BACKEND      sdl2 or headless: the backend when no option chooses one\n"
                "  TVKWIN_SCALER       gpu or cpu: where the picture is scaled to the window\n"
                "  TVKWIN_SCREEN_BITS  24, 16 or 15: the depth of the emulated full-screen display\n"
                "  TVKWIN_LOOSE_FILES  1: as --loose-files\n",
                program_name(), show_keys_describe().c_str());
}

// An option's name and its value, when it comes as --name=value.
struct OptionWord {
    std::string name;
    const char* value; // after '=', nullptr when the argument has none
};

OptionWord option_word_split(const char* argument) {
    const char* equals = std::strncmp(argument, "--", 2) == 0 ? std::strchr(argument, '=') : nullptr;
    if (!equals) return {argument, nullptr};
    return {std::string(argument, size_t(equals - argument)), equals + 1};
}

bool option_is_flag(const std::string& name) {
    static constexpr const char* FLAGS[] = {"--help",     "--version",       "--headless",
                                            "--trace",    "--benchmark",     "--vsync",
                                            "--no-vsync", "--square-pixels", "--loose-files"};
    for (const char* flag : FLAGS)
        if (name == flag) return true;
    return false;
}

// The value of an option: what follows its '=', else the next argument, which is taken.
const char* option_value(int argc, char** argv, int* i, const OptionWord& word) {
    if (word.value) return word.value;
    return *i + 1 < argc ? argv[++*i] : nullptr;
}

// The option's value as a number within [low, high]; false with a message otherwise.
bool option_number(int argc, char** argv, int* i, const OptionWord& word, int32_t low, int32_t high,
                   int32_t* value) {
    const char* text = option_value(argc, argv, i, word);
    char* end = nullptr;
    const long number = text ? std::strtol(text, &end, 10) : 0;
    if (!text || end == text || *end || number < low || number > high) {
        std::fprintf(stderr, "%s: %s needs a number from %d to %d\n", program_name(), word.name.c_str(), low,
                     high);
        return false;
    }
    *value = int32_t(number);
    return true;
}

// Whether the argument holds one of the words the show looks for, in any letter case.
bool holds_show_word(const char* argument) {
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
    options->run.loose_files = loose && std::strcmp(loose, "1") == 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const OptionWord word = option_word_split(a);
        const std::string& name = word.name;
        if (word.value && option_is_flag(name)) {
            std::fprintf(stderr, "%s: %s takes no value\n", program_name(), name.c_str());
            return OptionsVerdict::wrong;
        }
        if (name == "--help") {
            usage_print();
            return OptionsVerdict::done;
        } else if (name == "--version") {
            std::printf("%s\n", SHOW_TITLE);
            return OptionsVerdict::done;
        } else if (name == "--headless") {
            options->run.virtual_time = true;
        } else if (name == "--capture") {
            options->run.capture_dir = option_value(argc, argv, &i, word);
            if (!options->run.capture_dir) {
                std::fprintf(stderr, "%s: --capture needs a folder\n", program_name());
                return OptionsVerdict::wrong;
            }
            options->run.virtual_time = true;
        } else if (name == "--fps") {
            if (!option_number(argc, argv, &i, word, 1, 1000, &options->run.fps))
                return OptionsVerdict::wrong;
        } else if (name == "--capture-every") {
            if (!option_number(argc, argv, &i, word, 1, 1000000, &options->run.capture_every))
                return OptionsVerdict::wrong;
        } else if (name == "--capture-size") {
            if (!capture_size_parse(option_value(argc, argv, &i, word), &options->run.capture_width,
                                    &options->run.capture_height)) {
                std::fprintf(stderr, "%s: --capture-size needs WxH from %dx%d to %dx%d\n", program_name(),
                             CAPTURE_SIZE_MIN_W, CAPTURE_SIZE_MIN_H, CAPTURE_SIZE_MAX_W, CAPTURE_SIZE_MAX_H);
                return OptionsVerdict::wrong;
            }
        } else if (name == "--frame-hashes") {
            if (!option_number(argc, argv, &i, word, 1, 1000000, &options->run.hash_every))
                return OptionsVerdict::wrong;
            options->run.virtual_time = true;
        } else if (name == "--trace") {
            options->run.trace = true;
        } else if (name == "--benchmark") {
            options->run.benchmark = options->run.virtual_time = true;
        } else if (name == "--vsync") {
            options->vsync = true;
        } else if (name == "--no-vsync") {
            options->vsync = false;
        } else if (name == "--square-pixels") {
            options->square_pixels = true;
        } else if (name == "--loose-files") {
            options->run.loose_files = true;
        } else if (std::strncmp(a, "--", 2) == 0 && !holds_show_word(a)) {
            std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program_name(), a);
            return OptionsVerdict::wrong;
        } else {
            // "windowed" and "lag" are found anywhere on the command line, with or without dashes.
            if (!options->words.empty()) options->words += ' ';
            options->words += a;
        }
    }
    return OptionsVerdict::play;
}

// The player's command line: run options, the help text, and the words passed on to the show.
#include "player/runtime/options.h"

#include "player/runtime/show_keys.h"
#include "player/runtime/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void usage_print() {
    std::printf("usage: player [windowed] [lag] [options]\n"
                "  windowed            start in a window (F2 switches at any time)\n"
                "  lag                 write log.txt at start-up\n"
                "  --headless          no window and no sound: the show runs in memory on a virtual\n"
                "                      clock, as fast as the machine allows\n"
                "  --capture DIR       run headless and write DIR/show.mp4 (through ffmpeg when it is\n"
                "                      installed, else DIR/frame-000000.png ...) and DIR/show.wav\n"
                "  --fps N             frames per second of the virtual clock (default 60)\n"
                "  --capture-every K   keep one frame in K\n"
                "  --trace             a line on stdout as each stretch begins\n"
                "  --frame-hashes K    run headless and print a hash of one frame in K\n"
                "  --benchmark         run headless and time every stretch against a plain frame copy\n"
                "  --no-vsync          present as fast as possible instead of once a screen refresh\n"
                "  --vsync             present once a screen refresh (the default)\n"
                "  --square-pixels     show the 320x200 pixels square instead of at 4:3\n"
                "  --help, --version\n"
                "keys: %s\n",
                show_keys_describe().c_str());
}

// The number after an option, within [low, high]; false with a message otherwise.
bool option_number(int argc, char** argv, int* i, int32_t low, int32_t high, int32_t* value) {
    const char* option = argv[*i];
    char* end = nullptr;
    const long number = *i + 1 < argc ? std::strtol(argv[*i + 1], &end, 10) : 0;
    if (*i + 1 >= argc || !end || end == argv[*i + 1] || *end || number < low || number > high) {
        std::fprintf(stderr, "player: %s needs a number from %d to %d\n", option, low, high);
        return false;
    }
    ++*i;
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
    options->run = {false, 60, nullptr, 1, false, false, 0};
    options->vsync = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            usage_print();
            return OptionsVerdict::done;
        } else if (std::strcmp(a, "--version") == 0) {
            std::printf("%s\n", SHOW_TITLE);
            return OptionsVerdict::done;
        } else if (std::strcmp(a, "--headless") == 0) {
            options->run.virtual_time = true;
        } else if (std::strcmp(a, "--capture") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "player: --capture needs a folder\n");
                return OptionsVerdict::wrong;
            }
            options->run.capture_dir = argv[++i];
            options->run.virtual_time = true;
        } else if (std::strcmp(a, "--fps") == 0) {
            if (!option_number(argc, argv, &i, 1, 1000, &options->run.fps)) return OptionsVerdict::wrong;
        } else if (std::strcmp(a, "--capture-every") == 0) {
            if (!option_number(argc, argv, &i, 1, 1000000, &options->run.capture_every))
                return OptionsVerdict::wrong;
        } else if (std::strcmp(a, "--frame-hashes") == 0) {
            if (!option_number(argc, argv, &i, 1, 1000000, &options->run.hash_every))
                return OptionsVerdict::wrong;
            options->run.virtual_time = true;
        } else if (std::strcmp(a, "--trace") == 0) {
            options->run.trace = true;
        } else if (std::strcmp(a, "--benchmark") == 0) {
            options->run.benchmark = options->run.virtual_time = true;
        } else if (std::strcmp(a, "--vsync") == 0) {
            options->vsync = true;
        } else if (std::strcmp(a, "--no-vsync") == 0) {
            options->vsync = false;
        } else if (std::strcmp(a, "--square-pixels") == 0) {
            options->square_pixels = true;
        } else if (std::strncmp(a, "--", 2) == 0 && !holds_show_word(a)) {
            std::fprintf(stderr, "player: unknown option %s (see --help)\n", a);
            return OptionsVerdict::wrong;
        } else {
            // "windowed" and "lag" are found anywhere on the command line, with or without dashes.
            if (!options->words.empty()) options->words += ' ';
            options->words += a;
        }
    }
    return OptionsVerdict::play;
}

// The player's entry: options, start-up, display, the show, and the end.
#include "platform/system.h"
#include "player/runtime/capture.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"
#include "player/runtime/timeline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
                "  --vsync             wait for the screen's refresh on every frame\n"
                "  --help, --version\n"
                "keys: Escape ends the show, F1 screenshot, F2 full screen or window, F8 the makers' page\n");
}

// The number after an option, within [low, high]; ends the program with a message otherwise.
int32_t option_number(int argc, char** argv, int* i, int32_t low, int32_t high) {
    const char* option = argv[*i];
    char* end = nullptr;
    const long value = *i + 1 < argc ? std::strtol(argv[*i + 1], &end, 10) : 0;
    if (*i + 1 >= argc || !end || *end || value < low || value > high) {
        std::fprintf(stderr, "player: %s needs a number from %d to %d\n", option, low, high);
        std::exit(2);
    }
    ++*i;
    return int32_t(value);
}

} // namespace

int main(int argc, char** argv) {
    std::string line;
    Backend backend = backend_from_environment();
    bool vsync = false;
    ShowRun run = {false, 60, nullptr, 1, false, false, 0};
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            usage_print();
            return 0;
        } else if (std::strcmp(a, "--version") == 0) {
            std::printf("%s\n", SHOW_TITLE);
            return 0;
        } else if (std::strcmp(a, "--headless") == 0) {
            run.virtual_time = true;
        } else if (std::strcmp(a, "--capture") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "player: --capture needs a folder\n");
                return 2;
            }
            run.capture_dir = argv[++i];
            run.virtual_time = true;
        } else if (std::strcmp(a, "--fps") == 0) {
            run.fps = option_number(argc, argv, &i, 1, 1000);
        } else if (std::strcmp(a, "--capture-every") == 0) {
            run.capture_every = option_number(argc, argv, &i, 1, 1000000);
        } else if (std::strcmp(a, "--frame-hashes") == 0) {
            run.hash_every = option_number(argc, argv, &i, 1, 1000000);
            run.virtual_time = true;
        } else if (std::strcmp(a, "--trace") == 0) {
            run.trace = true;
        } else if (std::strcmp(a, "--benchmark") == 0) {
            run.benchmark = run.virtual_time = true;
        } else if (std::strcmp(a, "--vsync") == 0) {
            vsync = true;
        } else if (std::strncmp(a, "--", 2) == 0) {
            std::fprintf(stderr, "player: unknown option %s (see --help)\n", a);
            return 2;
        } else {
            // Words such as "windowed" and "lag" stay on the command line, found anywhere in it.
            if (!line.empty()) line += ' ';
            line += a;
        }
    }
    if (run.virtual_time) backend = Backend::headless;
    if (!platform_init(backend)) {
        std::fprintf(stderr, "%s\nrun with --headless to play the show without a window\n", platform_error());
        return 1;
    }
    platform_set_vsync(vsync);

    show_run_start(run); // virtual time starts before the show clock does
    startup(line.data(), SW_SHOWNORMAL);
    display_open(320, 200, has_option("windowed"));
    timeline_setup();
    timeline_play();
    quit();
}

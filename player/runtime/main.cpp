// The player's entry: options, start-up, display, the show, and the end.
#include "platform/clock.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"
#include "player/runtime/timeline.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage_print() {
    std::printf("usage: player [windowed] [lag] [--headless] [--vsync] [--help] [--version]\n"
                "  windowed    start in a window (F2 switches at any time)\n"
                "  lag         write log.txt at start-up\n"
                "  --headless  no window and no sound device: the show runs in memory\n"
                "  --vsync     wait for the screen's refresh on every frame\n"
                "  --help      this text\n"
                "  --version   the version\n"
                "keys: Escape ends the show, F1 screenshot, F2 full screen or window, F8 the makers' page\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string line;
    Backend backend = backend_from_environment();
    bool vsync = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage_print();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", SHOW_TITLE);
            return 0;
        }
        if (std::strcmp(argv[i], "--headless") == 0) backend = Backend::headless;
        if (std::strcmp(argv[i], "--vsync") == 0) vsync = true;
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    if (!platform_init(backend)) {
        std::fprintf(stderr, "%s\nrun with --headless to play the show without a window\n", platform_error());
        return 1;
    }
    platform_set_vsync(vsync);

    startup(line.data(), 1);
    display_open(320, 200, has_option("windowed"));
    timeline_setup();
    timeline_play();
    quit();
}

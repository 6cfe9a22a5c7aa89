// The player's entry: options, start-up, display, the show, and the end.
#include "platform/program.h"
#include "platform/system.h"
#include "player/runtime/run_mode.h"
#include "player/runtime/display.h"
#include "player/runtime/options.h"
#include "player/runtime/startup.h"
#include "player/runtime/timeline.h"

#include <cstdio>

int main(int argc, char** argv) {
    program_start(&argc, &argv, "player");
    PlayerOptions options;
    const OptionsVerdict verdict = options_parse(argc, argv, &options);
    if (verdict == OptionsVerdict::done) return 0;
    if (verdict == OptionsVerdict::wrong) return 2;
    if (options.run.virtual_time ? !platform_init(HEADLESS_BACKEND) : !platform_init_from_environment()) {
        std::fprintf(stderr, "%s\nrun with --headless to play the show without a window\n", platform_error());
        return 1;
    }
    // A show that plays in real time ends at SIGINT or SIGTERM as at Escape (a capture catches them itself).
    if (!options.run.virtual_time) interrupts_catch(true);
    platform_set_vsync(options.vsync);
    platform_set_square_pixels(options.square_pixels);

    show_run_start(options.run); // virtual time starts before the show clock does
    startup(options.words.data(), SW_SHOWNORMAL);
    if (!display_open(SHOW_WIDTH, SHOW_HEIGHT, has_option("windowed")))
        fatal_error("cannot open the show's window");
    timeline_setup();
    timeline_play();
    quit();
}

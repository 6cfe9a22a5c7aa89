// The player's command line: the double-dash options of a run, and the words the show itself
// looks for ("windowed", "lag"), which count wherever they appear.
#pragma once

#include "player/runtime/run_mode.h"

#include <string>

struct PlayerOptions {
    ShowRun run;
    bool vsync;         // presents wait for the screen's refresh
    bool square_pixels; // 320x200 shown with square pixels instead of at 4:3
    std::string words;  // every other argument, joined by spaces, for has_option
};

// What to do after the command line was read.
enum class OptionsVerdict {
    play,  // run the show with the options
    done,  // --help or --version was answered: exit 0
    wrong, // a message on stderr says what: exit 2
};

// Reads argv[1..argc-1]. An option that takes a value takes the next argument or, written
// --name=value, what follows the equals sign; a flag given a value is wrong. An argument that is
// none of the double-dash options joins the words; a double-dash argument that is neither an
// option nor holds one of the show's words is wrong.
OptionsVerdict options_parse(int argc, char** argv, PlayerOptions* options);

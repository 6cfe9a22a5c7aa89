// The show's window on the SDL2 backend, for the checks that run under a virtual X server.
#pragma once

#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Starts the SDL2 backend and opens the show's window with every pixel of the frame in colour;
// false, having said why, when either fails.
inline bool sdl_show_window_open(uint32_t colour) {
    if (!platform_init("sdl2")) {
        std::fprintf(stderr, "%s\n", platform_error());
        return false;
    }
    std::string line = "windowed";
    startup(line.data(), SW_SHOWNORMAL);
    if (!display_open(320, 200, true)) {
        std::fprintf(stderr, "the window did not open\n");
        return false;
    }
    for (int32_t i = 0; i < fb_pixel_count; ++i) fb[i] = colour;
    return true;
}

// The show's window and display: the Framebuffer, the mode ladder, presenting a frame in whatever
// pixel format the screen has, and the window's keys.
#pragma once

#include "platform/window.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/pixel_convert.h"

#include <cstdint>
#include <vector>

struct DisplayDevice;
struct Surface;

// The makers' web page that F8 opens.
inline constexpr const char* MAKERS_ADDRESS = "https://tvkwin.example.org/";

// Everything the display holds: its objects, the mode the ladder chose and how a frame reaches the
// screen.
struct Display {
    Window* window;
    DisplayDevice* device;
    Surface* primary;
    Surface* back_buffer;  // full screen: drawn on, then flipped
    Surface* offscreen;    // in a window: drawn on, then blitted onto the client rectangle
    int32_t width, height; // the frame's size, at which the display opened
    std::vector<uint32_t> framebuffer_storage;
    bool full_screen = true;
    int32_t screen_format; // bits a pixel, a doubled format, or 0 for none
    PixelLayout pixel_layout;
    bool flip_chain;
    bool offscreen_blit;
    Rect client_rect;
    Rect saved_window_rect;     // where the window was before full screen, for going back
    const uint32_t* last_frame; // the pixels given to the latest frame_show (what a screenshot writes)
    bool end_requested;         // Escape or a closed window: the frame loop ends the show
    uint32_t frames_presented;  // every frame_time_advance so far
};

// The display's state, for reading (the screenshot, the trace, tests).
const Display& display_state();

// Opens the window (in it or full screen) and the display and allocates the Framebuffer; presents
// it once, cleared.
bool display_open(int32_t width, int32_t height, bool windowed);

// A whole frame step after drawing: frame_show, frame_time_advance, music_poll_position and
// poll_messages (Escape, a closed window or a quit message end the show).
void present_frame(const uint32_t* pixels);

// Converts the pixels into the screen's format and shows them (flip or blit).
void frame_show(const uint32_t* pixels);

// Counts the shown frame and, on the virtual clock, prints its hash, captures it and moves time on
// by one frame.
void frame_time_advance(const uint32_t* pixels);

// Releases and rebuilds the display objects after a switch between full screen and window.
void display_recreate();

// Releases every display object (the window and the Framebuffer stay).
void display_release();

// Frees the Framebuffer (shutdown).
void display_free_framebuffer();

// The window's messages: paints, the cursor, closing, and the show's keys.
intptr_t window_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Dispatches the queued messages until one ends the show; true when one did (Escape, a closed
// window, a quit message), or when SIGINT or SIGTERM came during a show in real time.
bool poll_messages();

// The show's window (nullptr before display_open).
Window* display_window();

// The show's window and display: the Framebuffer, the mode ladder, and presenting a frame in
// whatever pixel format the screen has.
#pragma once

#include "platform/window.h"

#include <cstdint>

struct Surface;

// The show's frame: the display opens at this size and the scenes draw at it.
inline constexpr int32_t SHOW_WIDTH = 320, SHOW_HEIGHT = 200;

// The Framebuffer: fb_width x fb_height pixels 0x00RRGGBB with room for twice as many.
extern uint32_t* fb;
extern int32_t fb_width;
extern int32_t fb_height;
extern int32_t fb_pixel_count;

// row_offset[y] = y * fb_width, for the rasterizers.
inline constexpr int32_t ROW_OFFSET_COUNT = 2000;
extern int32_t row_offset[ROW_OFFSET_COUNT];

// The pixels given to the latest present_frame (what a screenshot writes).
extern const uint32_t* last_frame;

// The display's state, exposed for its tests.
enum class PixelLayout { none, rgb555, rgb565 };
extern bool full_screen;
extern int32_t screen_format; // bits a pixel, a doubled format below, or 0 for none
// A 16- or 15-bit screen at twice the frame's size: each pixel drawn as a 2x2 block.
inline constexpr int32_t FORMAT_16_DOUBLED = 216;
inline constexpr int32_t FORMAT_15_DOUBLED = 215;
extern PixelLayout pixel_layout;
extern bool flip_chain;
extern bool offscreen_blit;
extern Rect client_rect;
extern Rect saved_window_rect;

// The makers' web page that F8 opens.
inline constexpr const char* MAKERS_ADDRESS = "https://tvkwin.example.org/";

// Opens the window and the display and allocates the Framebuffer; presents it once, cleared.
bool display_open(int32_t width, int32_t height, bool windowed);

// A whole frame step after drawing: frame_show, frame_time_advance, music_poll_position and
// poll_messages (a quit message ends the process).
void present_frame(const uint32_t* pixels);

// Converts the pixels into the screen's format and shows them (flip or blit).
void frame_show(const uint32_t* pixels);

// Counts the shown frame and, on the virtual clock, prints its hash, captures it and moves time on
// by one frame.
void frame_time_advance(const uint32_t* pixels);

// Converts width x height Framebuffer pixels into a locked surface of the given format.
// Writes nothing outside surface_height rows of surface_pitch bytes.
void convert_frame(const uint32_t* pixels, int32_t width, int32_t height, int32_t format, PixelLayout layout,
                   uint8_t* surface, int32_t surface_pitch, int32_t surface_width, int32_t surface_height);

// Releases and rebuilds the display objects after a switch between full screen and window.
void display_recreate();

// Releases every display object (the window and the Framebuffer stay).
void display_release();

// Frees the Framebuffer (shutdown).
void display_free_framebuffer();

intptr_t window_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Dispatches every queued message; true when a quit message was taken, or when SIGINT or
// SIGTERM came during a show in real time.
bool poll_messages();

// The show's window (nullptr before display_open).
Window* display_window();

// The surface on the screen (tests; nullptr before display_open).
Surface* display_primary();

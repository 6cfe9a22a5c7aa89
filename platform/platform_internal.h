// Records shared by the platform's own files; nothing outside platform/ includes this.
#pragma once

#include "platform/display_device.h"
#include "platform/sharp_scale.h"
#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

struct Window {
    WindowProc proc;
    uint32_t class_style;
    std::string title;
    uint32_t style, ex_style;
    Rect rect; // outer rectangle in screen coordinates
    bool visible;
    bool needs_paint;
    bool topmost;
    bool full_screen; // bound to an exclusive display device with a mode set
    bool exclusive;   // an exclusive display device owns the screen through this window
    void* sdl_window; // SDL_Window*, owned by the SDL backend
    void* sdl_renderer;
    void* sdl_texture; // the picture at the size it is shown at
    int32_t texture_width, texture_height;
    std::vector<uint32_t> picture; // the picture in 0x00RRGGBB before it is scaled
    SharpScale scale;
};

// The frame around a window's client area: 4 pixels on each side and a caption of 10 more on top
// for windows with a caption (8 x 18 in all); none for pop-ups.
int32_t window_frame_left(const Window* window);
int32_t window_frame_top(const Window* window);
int32_t window_frame_width(const Window* window);
int32_t window_frame_height(const Window* window);

// Every live window, oldest first.
const std::vector<Window*>& windows_all();
bool window_is_live(const Window* window);

// Pixels to show in a window, in one of the display device's formats.
struct ScreenImage {
    const uint8_t* bits;
    int32_t width, height, pitch;
    PixelFormat format;
};

// Expands one row of pixels in the given format into 0x00RRGGBB words.
void expand_row_to_rgb32(const uint8_t* src, const PixelFormat& format, int32_t width, uint32_t* dst);

// Whether a screen of the given depth takes a mode of bit_count bits, and the format it then
// reports: it takes its own depth only, and a 5-5-5 screen (15) a 16-bit request as well, which it
// answers with 5-5-5 masks as such screens do.
bool screen_mode_accepted(int32_t screen_bits, int32_t bit_count, PixelFormat* format);

// SDL2 backend.
bool sdl_init(std::string* error);
void sdl_shutdown();
bool sdl_window_open(Window* window);
void sdl_window_close(Window* window);
void sdl_window_sync(Window* window); // applies rect, title and visibility to the SDL window
void sdl_window_set_full_screen(Window* window, bool on);
void sdl_pump_events();
// Shows src_rect of the image in the window: scaled onto dst (client coordinates), or, in full
// screen, onto the whole screen with a 4:3 aspect.
void sdl_present(Window* window, const ScreenImage& image, const Rect& src_rect, const Rect* dst);
bool sdl_mode_accepted(int32_t bit_count, PixelFormat* format);
void sdl_desktop(int32_t* width, int32_t* height);
// The size a window opens at for a picture of width x height: a whole multiple of it, shown at 4:3
// (or with square pixels), that fits the desktop.
void sdl_window_client_size(int32_t width, int32_t height, int32_t* client_w, int32_t* client_h);
void sdl_set_vsync(bool on);
void sdl_set_square_pixels(bool on);
void sdl_message_box(const char* text, const char* caption);
void sdl_set_cursor_visible(bool visible);

// Headless backend.
void headless_present(Window* window, const ScreenImage& image, const Rect& dst, bool flip);
bool headless_mode_accepted(int32_t width, int32_t height, int32_t bit_count, PixelFormat* format);
void headless_desktop(int32_t* width, int32_t* height, PixelFormat* format);
int32_t headless_pitch_padding();
bool headless_locks_fail();
void headless_record_shell_open(const char* address);
void headless_track_surface(Surface* surface, bool add);

// Platform shutdown: forget every window, message and class without calling handlers.
void windows_forget_all();
void window_classes_forget_all();
void surface_mark_lost(Surface* surface);

// Records shared by the platform's own files; nothing outside platform/ includes this.
#pragma once

#include "platform/display_device.h"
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
    bool full_screen;     // bound to an exclusive display device with a mode set
    bool exclusive;       // an exclusive display device owns the screen through this window
    void* backend_window; // what the backend keeps for the window
};

// The frame around a window's client area: 4 pixels on each side and a caption of 10 more on top
// for windows with a caption (8 x 18 in all); none for pop-ups.
int32_t window_frame_left(const Window* window);
int32_t window_frame_top(const Window* window);
int32_t window_frame_width(const Window* window);
int32_t window_frame_height(const Window* window);

// What platform_error() says next.
void platform_error_set(const std::string& text);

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

// The machine's monotonic clock (one start for every backend that uses it) and its sleep.
uint64_t monotonic_us();
void monotonic_sleep_us(uint64_t microseconds);

// Platform shutdown: forget every window, message and class without calling handlers.
void windows_forget_all();
void window_classes_forget_all();
void surface_mark_lost(Surface* surface);

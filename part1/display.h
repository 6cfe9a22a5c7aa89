// The plug-in's window and full-screen display of 320x240: opening it with the mode ladder,
// one window message a frame, the conversion of each frame to the screen's depth, closing.
#pragma once

#include "platform/display_device.h"
#include "platform/window.h"

#include <cstdint>

namespace part1 {

inline constexpr int32_t FRAME_WIDTH = 320;
inline constexpr int32_t FRAME_HEIGHT = 240;

struct PluginDisplay {
    DisplayDevice* device;
    Surface* primary; // flip chain with one back buffer
    Surface* back_buffer;
    int32_t depth; // 32, 24, 16 (5-6-5) or 15 (5-5-5)
    Window* window;
};

inline constexpr const char* PLUGIN_CLASS_NAME = "havetokeepthefuckyou";
inline constexpr const char* PLUGIN_TITLE = "KELUD2 BY VOSK TARVE";

// Opens the top-most window and the full-screen display. Returns 1; 0 only when the screen
// settles on a 16-bit layout that is neither 5-6-5 nor 5-5-5, after saying so in a message box
// (the display is then open as far as it got and must still be closed).
int32_t plugin_display_open(PluginDisplay* display);

// Handles at most one pending window message of the program.
void plugin_display_poll(PluginDisplay* display);

// Converts a 320x240 frame into the back buffer in the screen's depth and flips. A back buffer
// that cannot be locked keeps its old contents for this frame.
void plugin_display_present(PluginDisplay* display, const uint32_t* pixels);

// Gives the desktop mode back, releases the surfaces and the device, destroys the window and
// shows the cursor again.
void plugin_display_close(PluginDisplay* display);

// The window procedure of the plug-in's class.
intptr_t plugin_window_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The Quit flag: set by Escape, closing or destroying the window.
int32_t plugin_quit();
void plugin_quit_reset();

// Writes rows x columns of the frame (frame_width pixels a row) into locked surface memory of
// the given depth, starting every row at a multiple of pitch; bytes beyond each row stay as
// they are.
void convert_frame(const uint32_t* pixels, int32_t frame_width, int32_t rows, int32_t columns, uint8_t* bits,
                   int32_t pitch, int32_t depth);

} // namespace part1

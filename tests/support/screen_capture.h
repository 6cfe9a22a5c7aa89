// The pixels the X server shows on its screen, read back for checks of what a window shows.
#pragma once

#include <cstdint>
#include <vector>

// Reads w x h pixels at (x, y) of the screen of $DISPLAY into out as 0x00RRGGBB; false when there
// is no X display or the rectangle is not on the screen.
bool screen_capture(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t>* out);

// The screen's size; false when there is no X display.
bool screen_capture_size(int32_t* w, int32_t* h);

// The icon the X window with this id carries (_NET_WM_ICON): width, height, then one 0xAARRGGBB
// value a pixel; empty when there is no X display or the window has no icon.
std::vector<uint32_t> window_icon_values(unsigned long window_id);

// The Framebuffer and its companions: what the scenes, the rasterizers and the byte tables draw
// with. The display allocates, presents and frees it.
#pragma once

#include <cstdint>

// The show's frame: the display opens at this size and the scenes draw at it.
inline constexpr int32_t SHOW_WIDTH = 320, SHOW_HEIGHT = 200;

// The most rows a Framebuffer may have: row_offset's length and the rasterizers' edge tables.
inline constexpr int32_t ROW_OFFSET_COUNT = 2000;

// The Framebuffer: fb_width x fb_height pixels 0x00RRGGBB with room for twice as many.
extern uint32_t* fb;
extern int32_t fb_width;
extern int32_t fb_height;
extern int32_t fb_pixel_count;

// row_offset[y] = y * fb_width, for the rasterizers.
extern int32_t row_offset[ROW_OFFSET_COUNT];

// Sets fb_width, fb_height, fb_pixel_count and row_offset for a frame of that size (fb stays).
void framebuffer_size_set(int32_t width, int32_t height);

// The Framebuffer's size and row table.
#include "player/runtime/framebuffer.h"

// Holds the Framebuffer's pointer and size; framebuffer_size_set recomputes the pixel count and
// every row_offset entry for a new width, leaving fb untouched.
uint32_t* fb;
int32_t fb_width;
int32_t fb_height;
int32_t fb_pixel_count;
int32_t row_offset[ROW_OFFSET_COUNT];

void framebuffer_size_set(int32_t width, int32_t height) {
    fb_width = width;
    fb_height = height;
    fb_pixel_count = width * height;
    for (int32_t y = 0; y < ROW_OFFSET_COUNT; ++y) row_offset[y] = y * width;
}

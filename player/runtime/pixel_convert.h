// The Framebuffer's 0x00RRGGBB pixels converted into the screen's formats: 32, 24, 16 and 15 bits,
// and the 16- and 15-bit ones at twice the frame's size.
#pragma once

#include <cstdint>

// Where a 16- or 15-bit screen keeps its fields (none for the other depths).
enum class PixelLayout { none, rgb555, rgb565 };

// A 16- or 15-bit screen at twice the frame's size: each pixel drawn as a 2x2 block.
inline constexpr int32_t FORMAT_16_DOUBLED = 216;
inline constexpr int32_t FORMAT_15_DOUBLED = 215;

// Converts width x height Framebuffer pixels into a locked surface of the given format (bits a
// pixel, a doubled format above, or anything else for nothing drawn). Writes nothing outside
// surface_height rows of surface_pitch bytes.
void convert_frame(const uint32_t* pixels, int32_t width, int32_t height, int32_t format, PixelLayout layout,
                   uint8_t* surface, int32_t surface_pitch, int32_t surface_width, int32_t surface_height);

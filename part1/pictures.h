// The carried pictures: TGA decoding into 32-bit Pictures, and drawing them faded towards
// black or cross-faded from one into another.
#pragma once

#include <cstddef>
#include <cstdint>

namespace part1 {

struct Picture {
    uint32_t* pixels; // width * height pixels 0x00RRGGBB, top row first; owned
    int32_t width;
    int32_t height;
    int32_t depth; // bytes 16 and 17 of the file read together: 8 or 24 when the descriptor is 0
};

inline constexpr int32_t PICTURE_COUNT = 15;

// The table of carried pictures, slots 0 to 14, kept from loading the library to unloading it.
Picture* picture_slot(int32_t index);

// Decodes a TGA file of size bytes (8 bits with a 256-entry colour map, or 24 bits; rows
// stored bottom first) into the Picture, releasing the block it held before. Returns nullptr,
// or why the file cannot be decoded; the Picture is then left empty.
const char* picture_load(Picture* picture, const uint8_t* file, size_t size);

// Releases the Picture's pixels and empties it.
void picture_free(Picture* picture);

// Moves each of the four bytes of a towards b by amount / 256 (0 to 255), rounding the step
// towards minus infinity: out = a + floor((b - a) * amount / 256).
uint32_t blend_pixel(uint32_t a, uint32_t b, uint32_t amount);

// Draws the picture into a frame 320 pixels wide with its top-left corner at (x, y), each pixel
// blended towards black by the low 8 bits of amount. Draws nothing when the picture would not
// lie inside a frame of frame_height rows.
void draw_faded(uint32_t* frame, int32_t frame_height, const Picture& picture, int32_t x, int32_t y,
                uint32_t amount);

// As draw_faded, each pixel of first blended towards the pixel of second at the same place.
// Draws nothing when second is smaller than first.
void draw_crossfaded(uint32_t* frame, int32_t frame_height, const Picture& first, const Picture& second,
                     int32_t x, int32_t y, uint32_t amount);

} // namespace part1

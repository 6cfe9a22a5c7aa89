// Pixels 0x00RRGGBB and the bytes a screen of each depth holds for them: the table both frame
// converters are checked against.
#pragma once

#include <cstdint>
#include <vector>

struct PixelBytes {
    int32_t bits; // 32, 24, 16 or 15
    bool rgb555;  // a 16-bit word laid out 5-5-5 (else 5-6-5)
    uint32_t pixel;
    std::vector<uint8_t> bytes;
};

inline const PixelBytes PIXEL_BYTES[] = {
    {32, false, 0xAB123456, {0x56, 0x34, 0x12, 0xAB}},
    {24, false, 0xAB123456, {0x56, 0x34, 0x12}},
    {16, false, 0x00FFFFFF, {0xFF, 0xFF}},
    {16, false, 0x00F8FCF8, {0xFF, 0xFF}},
    {16, false, 0x00070307, {0x00, 0x00}},
    {16, false, 0x00FF0000, {0x00, 0xF8}},
    {16, false, 0x0000FF00, {0xE0, 0x07}},
    {15, true, 0x00FFFFFF, {0xFF, 0x7F}},
    {15, true, 0x00FF0000, {0x00, 0x7C}},
    {15, true, 0x0000FF00, {0xE0, 0x03}},
    {15, true, 0x00070707, {0x00, 0x00}},
    {16, true, 0x000000FF, {0x1F, 0x00}},
};

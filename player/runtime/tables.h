// Byte tables for channel arithmetic: saturating adds and brightness curves.
#pragma once

#include <cstdint>

// sat_table[i] = min(i, 255) for i < 1024.
extern uint8_t sat_table[1024];

// curve_table[r * 256 + j]: curve r applied to channel value j; rows 0-127 darken, 128-255 brighten.
extern uint8_t curve_table[256 * 256];

void tables_init();

// Runs the colour bytes of fb_pixel_count pixels through curve row r; byte 3 stays.
void apply_curve(uint32_t* pixels, int32_t row);

// Stores value into fb_pixel_count pixels.
void fill_pixels(uint32_t* pixels, uint32_t value);

// Adds n source pixels onto n destination pixels as add_saturated does, several at a time.
void add_saturated_row(uint32_t* dst, const uint32_t* src, int32_t n);

// Adds two 0x00RRGGBB pixels channel by channel, saturating at 255.
inline uint32_t add_saturated(uint32_t d, uint32_t s) {
    return (uint32_t(sat_table[((d >> 16) & 0xFF) + ((s >> 16) & 0xFF)]) << 16) |
           (uint32_t(sat_table[((d >> 8) & 0xFF) + ((s >> 8) & 0xFF)]) << 8) |
           uint32_t(sat_table[(d & 0xFF) + (s & 0xFF)]);
}

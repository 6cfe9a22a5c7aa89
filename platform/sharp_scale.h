// Sharp scaling of a picture to any size: as if it were first grown by whole multiples with
// nearest neighbour to at least the target's size and then scaled linearly to it, so that every
// pixel keeps an even size and only the edges between pixels are blended.
#pragma once

#include <cstdint>
#include <vector>

struct SharpTap {
    int32_t first, second; // the two source pixels (or rows) an output pixel (or row) mixes
    uint32_t weight;       // of the second, 0 to 256
};

struct SharpScale {
    int32_t src_w, src_h, dst_w, dst_h;
    std::vector<SharpTap> columns, rows;
    std::vector<uint16_t> column_weights; // each column's weight in four 16-bit lanes, for blending 4 at once
    std::vector<uint32_t> widened[2];     // source rows scaled to the target's width
    int32_t widened_row[2];
};

// The largest size of the shape aspect_w:aspect_h that fits an area of area_w x area_h.
void picture_fit(int32_t area_w, int32_t area_h, int32_t aspect_w, int32_t aspect_h, int32_t* w, int32_t* h);

// Prepares the taps for scaling src_w x src_h onto dst_w x dst_h (all at least 1); keeps the
// buffers of an earlier call of the same sizes, so it may be called before every frame.
void sharp_scale_prepare(SharpScale* scale, int32_t src_w, int32_t src_h, int32_t dst_w, int32_t dst_h);

// Scales a picture of 0x00RRGGBB pixels (src_pitch pixels a row) into dst (dst_pitch bytes a row).
void sharp_scale_run(SharpScale* scale, const uint32_t* src, int32_t src_pitch, uint8_t* dst,
                     int32_t dst_pitch);

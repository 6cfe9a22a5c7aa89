// The Saturation and Curve tables, and the two whole-buffer operations that go with them.
#include "player/runtime/tables.h"

#include "platform/simd.h"
#include "player/runtime/framebuffer.h"

// add_saturated indexes this table with the sum of two bytes, at most 255 + 255 = 510, so every
// index it uses lies within the table.
uint8_t sat_table[1024];
uint8_t curve_table[256 * 256];

void tables_init() {
    for (int32_t i = 0; i < 1024; ++i) sat_table[i] = uint8_t(i < 256 ? i : 255);
    // c is 1/127, so in the brightening half k = r - 128 runs from 0 to 127. At k = 0 the formula
    // gives v = j, and at k = 127 it gives 255. For r = 192, j = 0: 255 - 255 * 63/127 = 128.5,
    // truncated to 128.
    const double c = 0.007874015748031496;
    for (int32_t r = 0; r < 256; ++r) {
        for (int32_t j = 0; j < 256; ++j) {
            int32_t v;
            if (r < 128) {
                // With integer division, r = 0 gives black and r = 127 leaves j as it is. For r =
                // 64, j = 200: 12800 / 127 = 100.
                v = r * j / 127;
            } else {
                const int32_t k = r - 128;
                v = int32_t(255.0 - double(255 - j) * (1.0 - double(k) * c));
            }
            curve_table[r * 256 + j] = uint8_t(v);
        }
    }
}

void apply_curve(uint32_t* pixels, int32_t row) {
    // Only the low 8 bits choose the curve, so row 300 uses curve 44.
    const uint8_t* curve = curve_table + (row & 0xFF) * 256;
    for (int32_t i = 0; i < fb_pixel_count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = (p & 0xFF000000u) | uint32_t(curve[(p >> 16) & 0xFF]) << 16 |
                    uint32_t(curve[(p >> 8) & 0xFF]) << 8 | curve[p & 0xFF];
    }
}

void fill_pixels(uint32_t* pixels, uint32_t value) {
    for (int32_t i = 0; i < fb_pixel_count; ++i) pixels[i] = value;
}

void add_saturated_row(uint32_t* dst, const uint32_t* src, int32_t n) {
    // The Saturation table is min(i, 255): a saturating byte add gives the same bytes.
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int32_t i = 0;
    // Four pixels per step, with the rest done one by one. For n = 37 that is 9 steps covering 36
    // pixels, then 1 scalar pixel; n <= 0 does nothing.
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(_mm_adds_epu8(d, s), colour));
    }
    for (; i < n; ++i) dst[i] = add_saturated(dst[i], src[i]);
}

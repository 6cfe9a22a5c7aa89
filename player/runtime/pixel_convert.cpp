// The Framebuffer converted into the screen's pixel formats, with vector code where it pays.
#include "player/runtime/pixel_convert.h"

#include "platform/display_device.h"
#include "platform/simd.h"

#include <algorithm>
#include <cstring>

namespace {

void convert_row_24_plain(const uint32_t* src, int32_t from, int32_t count, uint8_t* dst) {
    for (int32_t x = from; x < count; ++x) {
        dst[3 * x] = uint8_t(src[x]);
        dst[3 * x + 1] = uint8_t(src[x] >> 8);
        dst[3 * x + 2] = uint8_t(src[x] >> 16);
    }
}

// Four pixels at a time: one byte shuffle drops every fourth byte. The 16-byte store reaches 4 bytes
// beyond the 12 it fills, so the loop stops while a whole store still fits in the row.
TVK_SIMD_TARGET("ssse3")
void convert_row_24_shuffle(const uint32_t* src, int32_t count, uint8_t* dst) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 6 <= count; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(in, order));
    }
    convert_row_24_plain(src, x, count, dst);
}

void convert_row_24(const uint32_t* src, int32_t count, uint8_t* dst) {
    static const bool shuffle = simd_has_shuffle();
    if (shuffle)
        convert_row_24_shuffle(src, count, dst);
    else
        convert_row_24_plain(src, 0, count, dst);
}

// Surface rows need not be aligned to two bytes (a pitch may be odd).
inline void store_16(uint8_t* dst, uint16_t value) {
    std::memcpy(dst, &value, 2);
}

// Eight pixels a step in SSE2: the fields are masked into place in 32-bit lanes, then packed to
// 16 bits (moved into the signed range and back, since the pack saturates signed values).
template <int RedShift, uint32_t RedMask, int GreenShift, uint32_t GreenMask>
void convert_row_16_fields(const uint32_t* src, int32_t count, uint8_t* dst) {
    const __m128i red = _mm_set1_epi32(int32_t(RedMask)), green = _mm_set1_epi32(int32_t(GreenMask));
    const __m128i blue = _mm_set1_epi32(0x1F), bias32 = _mm_set1_epi32(0x8000),
                  bias16 = _mm_set1_epi16(-0x8000);
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        __m128i half[2];
        for (int32_t i = 0; i < 2; ++i) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4 * i));
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, RedShift), red),
                                                        _mm_and_si128(_mm_srli_epi32(p, GreenShift), green)),
                                           _mm_and_si128(_mm_srli_epi32(p, 3), blue));
            half[i] = _mm_sub_epi32(v, bias32);
        }
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(half[0], half[1]), bias16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x), packed);
    }
    for (; x < count; ++x) store_16(dst + 2 * x, pixel_pack_16(src[x], RedMask == 0x7C00));
}

void convert_row_16(const uint32_t* src, int32_t count, PixelLayout layout, uint8_t* dst) {
    if (layout == PixelLayout::rgb555)
        convert_row_16_fields<9, 0x7C00, 6, 0x03E0>(src, count, dst);
    else
        convert_row_16_fields<8, 0xF800, 5, 0x07E0>(src, count, dst);
}

} // namespace

void convert_frame(const uint32_t* pixels, int32_t width, int32_t height, int32_t format, PixelLayout layout,
                   uint8_t* surface, int32_t pitch, int32_t surface_width, int32_t surface_height) {
    if (!pixels || !surface || width <= 0 || height <= 0) return;
    const int32_t rows = std::min(height, surface_height);
    const int32_t count = std::min(width, surface_width);
    switch (format) {
    case 32:
        // One copy when the rows lie end to end: on the page every copy is a call of its own.
        if (pitch == width * 4 && count == width) {
            std::memcpy(surface, pixels, size_t(rows) * size_t(pitch));
            break;
        }
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(surface + size_t(y) * pitch, pixels + size_t(y) * width, size_t(count) * 4);
        break;
    case 24:
        for (int32_t y = 0; y < rows; ++y)
            convert_row_24(pixels + size_t(y) * width, count, surface + size_t(y) * pitch);
        break;
    case 16:
    case 15:
        if (layout == PixelLayout::none) break;
        for (int32_t y = 0; y < rows; ++y)
            convert_row_16(pixels + size_t(y) * width, count, layout, surface + size_t(y) * pitch);
        break;
    case FORMAT_16_DOUBLED:
    case FORMAT_15_DOUBLED: {
        if (layout == PixelLayout::none) break;
        // Each pixel becomes a 2x2 block; the picture is centred in a taller surface, rows around it black.
        const int32_t top = std::max(0, (surface_height - 2 * height) / 2);
        const int32_t columns = std::min(width, surface_width / 2);
        for (int32_t y = 0; y < surface_height; ++y) {
            uint8_t* out = surface + size_t(y) * pitch;
            const int32_t src_y = (y - top) / 2;
            if (y < top || src_y >= height) {
                std::memset(out, 0, size_t(surface_width) * 2);
                continue;
            }
            const uint32_t* src = pixels + size_t(src_y) * width;
            for (int32_t x = 0; x < columns; ++x) {
                const uint16_t v = pixel_pack_16(src[x], layout == PixelLayout::rgb555);
                store_16(out + 4 * x, v);
                store_16(out + 4 * x + 2, v);
            }
        }
        break;
    }
    default: // an 8-bit desktop or an unknown format shows nothing
        break;
    }
}

// Carried pictures: TGA decoding and the fade arithmetic.
#include "part1/pictures.h"

#include "platform/simd.h"

namespace part1 {

namespace {

constexpr int32_t FRAME_WIDTH = 320;
constexpr size_t TGA_HEADER = 18;
constexpr size_t COLOUR_MAP = 256 * 3;

// Empty from the loading of the library; given back at its unloading, slot 14 first.
Picture slots[PICTURE_COUNT];

__attribute__((destructor)) void slots_release() {
    for (int32_t i = PICTURE_COUNT - 1; i >= 0; i--) picture_free(&slots[i]);
}

} // namespace

Picture* picture_slot(int32_t index) {
    return index >= 0 && index < PICTURE_COUNT ? &slots[index] : nullptr;
}

namespace {

uint32_t read_u16(const uint8_t* p) {
    return p[0] | p[1] << 8;
}

uint32_t bgr_pixel(const uint8_t* p) {
    return uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}

} // namespace

void picture_free(Picture* picture) {
    delete[] picture->pixels;
    *picture = Picture{};
}

const char* picture_load(Picture* picture, const uint8_t* file, size_t size) {
    picture_free(picture);
    if (size < TGA_HEADER) return "shorter than a TGA header";
    int32_t width = int32_t(read_u16(file + 12));
    int32_t height = int32_t(read_u16(file + 14));
    int32_t depth = int32_t(read_u16(file + 16));
    size_t count = size_t(width) * size_t(height);
    size_t needed;
    if (depth == 24)
        needed = TGA_HEADER + count * 3;
    else if (depth == 8)
        needed = TGA_HEADER + COLOUR_MAP + count;
    else
        return "not an 8-bit or 24-bit picture with rows stored bottom first";
    if (needed > size) return "pixels run past the end of the file";
    // The file holds every pixel, so the block is at most four times the file's size.
    uint32_t* pixels = new uint32_t[count];
    const uint8_t* stored = file + TGA_HEADER + (depth == 8 ? COLOUR_MAP : 0);
    const uint8_t* colour_map = file + TGA_HEADER;
    for (int32_t y = 0; y < height; y++) {
        // The bottom stored row becomes row 0.
        size_t row = size_t(height - 1 - y) * size_t(width);
        uint32_t* out = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; x++)
            out[x] =
                depth == 24 ? bgr_pixel(stored + (row + x) * 3) : bgr_pixel(colour_map + stored[row + x] * 3);
    }
    *picture = Picture{pixels, width, height, depth};
    return nullptr;
}

namespace {

// Four pixels at once, each byte in a 16-bit lane: b - a, times the amount keeping the low 16
// bits, shifted right by 8 without sign, a added back byte-wise (the carry into the lane's top
// byte is dropped), packed to bytes. The low 8 bits of each lane are a + floor((b - a) * amount
// / 256) modulo 256, which is the exact result since it lies in 0 to 255.
__m128i blend4(__m128i a, __m128i b, __m128i amount) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a_low = _mm_unpacklo_epi8(a, zero);
    __m128i a_high = _mm_unpackhi_epi8(a, zero);
    __m128i low =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(b, zero), a_low), amount), 8);
    __m128i high =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(b, zero), a_high), amount), 8);
    return _mm_packus_epi16(_mm_add_epi8(low, a_low), _mm_add_epi8(high, a_high));
}

} // namespace

uint32_t blend_pixel(uint32_t a, uint32_t b, uint32_t amount) {
    __m128i out =
        blend4(_mm_cvtsi32_si128(int32_t(a)), _mm_cvtsi32_si128(int32_t(b)), _mm_set1_epi16(int16_t(amount)));
    return uint32_t(_mm_cvtsi128_si32(out));
}

namespace {

// One row of count pixels of from blended towards to (or black when to is null).
void row_blend(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t count, uint32_t amount) {
    const __m128i lanes = _mm_set1_epi16(int16_t(amount));
    int32_t c = 0;
    for (; c + 4 <= count; c += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + c));
        __m128i b = to ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + c)) : _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), blend4(a, b, lanes));
    }
    for (; c < count; c++) out[c] = blend_pixel(from[c], to ? to[c] : 0, amount);
}

bool fits(const Picture& picture, int32_t frame_height, int32_t x, int32_t y) {
    return picture.pixels && x >= 0 && y >= 0 && x + picture.width <= FRAME_WIDTH &&
           y + picture.height <= frame_height;
}

} // namespace

void draw_faded(uint32_t* frame, int32_t frame_height, const Picture& picture, int32_t x, int32_t y,
                uint32_t amount) {
    if (!fits(picture, frame_height, x, y)) return;
    for (int32_t r = 0; r < picture.height; r++)
        row_blend(frame + (y + r) * FRAME_WIDTH + x, picture.pixels + r * picture.width, nullptr,
                  picture.width, amount & 0xFF);
}

void draw_crossfaded(uint32_t* frame, int32_t frame_height, const Picture& first, const Picture& second,
                     int32_t x, int32_t y, uint32_t amount) {
    if (!fits(first, frame_height, x, y) || !second.pixels || second.width < first.width ||
        second.height < first.height)
        return;
    for (int32_t r = 0; r < first.height; r++)
        row_blend(frame + (y + r) * FRAME_WIDTH + x, first.pixels + r * first.width,
                  second.pixels + r * second.width, first.width, amount & 0xFF);
}

} // namespace part1

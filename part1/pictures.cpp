// Carried pictures: TGA decoding and the fade arithmetic.
#include "part1/pictures.h"

#include <cstdlib>

namespace part1 {

static constexpr int32_t FRAME_WIDTH = 320;
static constexpr size_t TGA_HEADER = 18;
static constexpr size_t COLOUR_MAP = 256 * 3;

// Empty from the loading of the library; given back at its unloading, slot 14 first.
static Picture slots[PICTURE_COUNT];

__attribute__((destructor)) static void slots_release() {
    for (int32_t i = PICTURE_COUNT - 1; i >= 0; i--) {
        picture_free(&slots[i]);
    }
}

Picture* picture_slot(int32_t index) {
    return index >= 0 && index < PICTURE_COUNT ? &slots[index] : nullptr;
}

static uint32_t read_u16(const uint8_t* p) {
    return p[0] | p[1] << 8;
}

static uint32_t bgr_pixel(const uint8_t* p) {
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

void picture_free(Picture* picture) {
    free(picture->pixels);
    *picture = Picture{};
}

const char* picture_load(Picture* picture, const uint8_t* file, size_t size) {
    picture_free(picture);
    if (size < TGA_HEADER) {
        return "shorter than a TGA header";
    }
    int32_t width = static_cast<int32_t>(read_u16(file + 12));
    int32_t height = static_cast<int32_t>(read_u16(file + 14));
    int32_t depth = static_cast<int32_t>(read_u16(file + 16));
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t needed;
    if (depth == 24) {
        needed = TGA_HEADER + count * 3;
    } else if (depth == 8) {
        needed = TGA_HEADER + COLOUR_MAP + count;
    } else {
        return "not an 8-bit or 24-bit picture with rows stored bottom first";
    }
    if (needed > size) {
        return "pixels run past the end of the file";
    }
    uint32_t* pixels = static_cast<uint32_t*>(malloc(count ? count * 4 : 4));
    if (!pixels) {
        return "out of memory";
    }
    const uint8_t* stored = file + TGA_HEADER + (depth == 8 ? COLOUR_MAP : 0);
    const uint8_t* colour_map = file + TGA_HEADER;
    for (int32_t y = 0; y < height; y++) {
        // The bottom stored row becomes row 0.
        size_t row = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
        uint32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; x++) {
            out[x] =
                depth == 24 ? bgr_pixel(stored + (row + x) * 3) : bgr_pixel(colour_map + stored[row + x] * 3);
        }
    }
    *picture = Picture{pixels, width, height, depth};
    return nullptr;
}

uint32_t blend_pixel(uint32_t a, uint32_t b, uint32_t amount) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t from = static_cast<int32_t>(a >> shift & 0xFF);
        int32_t to = static_cast<int32_t>(b >> shift & 0xFF);
        // Right shift of a negative product rounds towards minus infinity.
        int32_t value = from + ((to - from) * static_cast<int32_t>(amount) >> 8);
        out |= static_cast<uint32_t>(value & 0xFF) << shift;
    }
    return out;
}

static bool fits(const Picture& picture, int32_t frame_height, int32_t x, int32_t y) {
    return picture.pixels && x >= 0 && y >= 0 && x + picture.width <= FRAME_WIDTH &&
           y + picture.height <= frame_height;
}

void draw_faded(uint32_t* frame, int32_t frame_height, const Picture& picture, int32_t x, int32_t y,
                uint32_t amount) {
    if (!fits(picture, frame_height, x, y)) {
        return;
    }
    amount &= 0xFF;
    for (int32_t r = 0; r < picture.height; r++) {
        const uint32_t* in = picture.pixels + r * picture.width;
        uint32_t* out = frame + (y + r) * FRAME_WIDTH + x;
        for (int32_t c = 0; c < picture.width; c++) {
            out[c] = blend_pixel(in[c], 0, amount);
        }
    }
}

void draw_crossfaded(uint32_t* frame, int32_t frame_height, const Picture& first, const Picture& second,
                     int32_t x, int32_t y, uint32_t amount) {
    if (!fits(first, frame_height, x, y) || !second.pixels || second.width < first.width ||
        second.height < first.height) {
        return;
    }
    amount &= 0xFF;
    for (int32_t r = 0; r < first.height; r++) {
        const uint32_t* from = first.pixels + r * first.width;
        const uint32_t* to = second.pixels + r * second.width;
        uint32_t* out = frame + (y + r) * FRAME_WIDTH + x;
        for (int32_t c = 0; c < first.width; c++) {
            out[c] = blend_pixel(from[c], to[c], amount);
        }
    }
}

} // namespace part1

// The heat overlay: picture choice by row, a random brightness curve, a masked additive blend.
#include "player/scenes/heat_overlay.h"

#include "player/resources/texture.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/runtime/random.h"
#include "player/runtime/tables.h"
#include "player/scenes/scene_rows.h"

#include <cstring>

namespace {

constexpr int32_t W = SHOW_WIDTH, H = SHOW_HEIGHT;

const uint32_t* pictures[2];
const uint32_t* heat;
uint32_t* work;

} // namespace

void heat_overlay_init() {
    pictures[0] = texture_load_sized("norm.jpg", W, H);
    pictures[1] = texture_load_sized("norm2.jpg", W, H);
    heat = texture_load_sized("heet.jpg", W, H);
    work = new uint32_t[W * H];
}

int32_t heat_overlay_picture(uint32_t row) {
    return heat_picture_of_row(row);
}

void heat_overlay_skip() {
    random_next();
}

void heat_overlay_render(uint32_t* pixels) {
    std::memcpy(pixels, pictures[heat_overlay_picture(music_row)], W * H * sizeof(uint32_t));
    // Only the right-hand columns of the curved heat picture are ever read, so only they are made.
    const uint8_t* curve = curve_table + (random_next() % 56 + 100) * 256;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 200; x < W; ++x) {
            const int32_t i = y * W + x;
            const uint32_t h = heat[i];
            // A heat pixel of 0 masks the overlay: adding 0 leaves the picture as it is.
            work[i] = h == 0 ? 0
                             : uint32_t(curve[(h >> 16) & 0xFF]) << 16 |
                                   uint32_t(curve[(h >> 8) & 0xFF]) << 8 | curve[h & 0xFF];
        }
        add_saturated_row(pixels + y * W + 200, work + y * W + 200, W - 200);
    }
}

// The warp scene: wave and level tables from the show clock, a shade map, and the Curve table lighting.
#include "player/scenes/warp_scene.h"

#include "player/resources/texture.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/runtime/tables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t W = SHOW_WIDTH, H = SHOW_HEIGHT;

const uint32_t* picture;
int32_t* shade;
int32_t* wave;
int32_t* level;

} // namespace

void warp_scene_init() {
    picture = texture_load_sized("atg7.jpg", 256, 256);
    // The shade map takes the place of the picture it is made from.
    uint32_t* map = texture_load_sized("mulmap.jpg", W, H);
    // The shade map reuses the loaded picture's buffer: each pixel is read before its shade
    // overwrites it at the same index.
    shade = reinterpret_cast<int32_t*>(map);
    wave = new int32_t[256];
    level = new int32_t[256];
    const float inverse_255 = 0.003921569f;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const int32_t i = y * W + x;
            const int32_t value = int32_t(map[i]) >> 16;
            const double dx = x - 159.5, dy = y - 99.5;
            // r grows 1.3 per pixel away from the frame centre and stops at 255. At the centre a
            // value of 255 gives a shade near 255, and the shade reaches 0 about 196 pixels out.
            const double r = std::min(1.3 * std::sqrt(dx * dx + dy * dy), 255.0);
            shade[i] = int32_t((255.0 - r) * value * double(inverse_255));
        }
    }
}

int32_t warp_scene_shade(int32_t x, int32_t y) {
    return shade[y * W + x];
}

void warp_scene_render(uint32_t* pixels) {
    const float amp = float(83.0 * std::sin(0.0004799 * show_clock()));
    const double step = double(0.024543693f);
    for (int32_t i = 0; i < 256; ++i)
        wave[i] = int32_t(double(amp) * std::sin((i + double(amp)) * step) + 84.0);
    for (int32_t i = 0; i < 256; ++i) {
        const float a = float(128.0 + 126.0 * std::sin(0.00063 * show_clock()));
        const double b = 128.0 + 126.0 * std::cos(0.00063 * show_clock());
        // Level runs linearly from a at index 0 toward b at 256 (0.00390625 is 1/256), and both
        // ends lie in 2..254.
        level[i] = int32_t(double(a) + i * ((b - double(a)) * 0.00390625));
    }
    const int32_t u = int32_t(0.06 * show_clock()) & 255;
    const int32_t v = int32_t(0.041 * show_clock()) & 255;
    const int32_t w = int32_t(0.0444 * show_clock()) & 255;

    for (int32_t y = 0; y < H; ++y) {
        const int32_t column_wave = wave[(u + y - w) & 255];
        const int32_t* shade_row = shade + y * W;
        uint32_t* out = pixels + y * W;
        for (int32_t x = 0; x < W; ++x) {
            const int32_t m = shade_row[x];
            const int32_t l = level[m];
            // The offset (wave * level) >> 8 reaches at most 167 * 254 >> 8 = 165, and & 255 wraps
            // the texel coordinates so the 256x256 picture tiles.
            const int32_t texel_row = (((wave[(x + v - 128) & 255] * l) >> 8) + y - x) & 255;
            const int32_t texel_column = (((column_wave * l) >> 8) + x + y) & 255;
            const uint32_t p = picture[texel_row * 256 + texel_column];
            // Each shade value selects its own 256-byte row of curve_table, and each channel of
            // the texel is looked up through that row.
            const uint8_t* curve = curve_table + m * 256;
            out[x] = uint32_t(curve[(p >> 16) & 0xFF]) << 16 | uint32_t(curve[(p >> 8) & 0xFF]) << 8 |
                     curve[p & 0xFF];
        }
    }
}

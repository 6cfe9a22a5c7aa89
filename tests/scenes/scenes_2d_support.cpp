// Fixtures for the 2D effects.
#include "tests/scenes/scenes_2d_support.h"

#include "player/runtime/display.h"
#include "player/runtime/tables.h"

// Packs each colour's low 24 bits as R, G, B bytes in row-major order (0x00204060 gives 0x20,
// 0x40, 0x60) and saves them as a three-channel JPEG at quality 100.
void picture_write(const char* name, int width, int height, const std::function<uint32_t(int, int)>& colour) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    }
    file_write(name, jpeg_encode(rgb, width, height, 3, 100));
}

void effect_runtime_start(EffectRuntime* runtime) {
    tables_init();
    fb_width = 320;
    fb_height = 200;
    fb_pixel_count = 64000;
    runtime->frame.assign(64000, 0);
    // fb borrows the vector's storage, so frame must not be resized while fb is in use.
    fb = runtime->frame.data();
}

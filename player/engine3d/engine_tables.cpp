// The Light map and the Highlight table of the lit mapper, allocated once and computed on demand.
#include "player/engine3d/engine_tables.h"

#include "player/engine3d/scene.h"

#include <algorithm>
#include <cmath>

uint8_t* light_map = nullptr;
uint8_t* highlight_table = nullptr;

namespace {

bool tables_allocated = false;

} // namespace

bool engine_tables_ready() {
    return tables_allocated;
}

void engine_tables_init() {
    if (!tables_allocated) {
        light_map = static_cast<uint8_t*>(engine_calloc(256 * 256, 1));
        highlight_table = static_cast<uint8_t*>(engine_calloc(256 * 256, 1));
        tables_allocated = true;
    }
    for (int32_t r = 0; r < 256; r++) {
        for (int32_t c = 0; c < 256; c++) {
            int32_t squared = (r - 128) * (r - 128) + (c - 128) * (c - 128);
            int32_t level = 255 - int32_t(2.0f * sqrtf(float(squared)));
            light_map[r * 256 + c] = uint8_t(std::max(level, 0));
        }
    }
    // Row L lifts every channel by 255 - trunc(255 * cos(L * pi / 512)^0.85), so row 0 is the identity.
    for (int32_t level = 0; level < 256; level++) {
        float angle = float(level) * 0.0061359233f;
        int32_t lift = -int32_t(255.0 * std::pow(std::cos(double(angle)), 0.85) - 255.0);
        for (int32_t v = 0; v < 256; v++) highlight_table[level * 256 + v] = uint8_t(std::min(255, v + lift));
    }
}

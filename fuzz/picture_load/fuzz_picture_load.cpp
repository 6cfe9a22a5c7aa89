// Any bytes as a carried picture: decoded or refused, never read past.
#include "part1/pictures.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    part1::Picture picture{};
    if (!part1::picture_load(&picture, data, size)) {
        // Touch every decoded pixel so that a short block would show.
        volatile uint32_t sum = 0;
        for (int32_t i = 0; i < picture.width * picture.height; ++i) sum = sum + picture.pixels[i];
    }
    part1::picture_free(&picture);
    return 0;
}

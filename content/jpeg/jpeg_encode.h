// JPEG encoding of a picture in memory.
#pragma once

#include <cstdint>
#include <vector>

// Encodes width x height pixels of 3 components (R, G, B) or 1 (grey) at the given quality.
std::vector<uint8_t> jpeg_encode(const std::vector<uint8_t>& pixels, int width, int height, int components,
                                 int quality);

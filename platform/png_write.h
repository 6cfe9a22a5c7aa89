// PNG files of 8-bit RGB pictures, every row unfiltered: the one encoder the capture and the icon
// tool share, so that both write the same bytes for the same picture.
#pragma once

#include <cstdint>
#include <vector>

// Encodes width x height pixels of red, green, blue bytes (rows top first) as a whole PNG file
// into *png, its rows deflated at level (0-9); rows is scratch the caller keeps, so that a run of
// pictures allocates only for the first. False when the rows could not be compressed.
bool png_encode(const uint8_t* rgb, int32_t width, int32_t height, int32_t level, std::vector<uint8_t>* rows,
                std::vector<uint8_t>* png);

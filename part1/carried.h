// The files carried in the plug-in's data: 15 TGA pictures and the music, each stored as the
// file, a zero byte and its 32-bit little-endian length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace part1 {

inline constexpr size_t CARRIED_RECORD_SPACING = 49175; // a 49170-byte picture and its 5 bytes

struct CarriedFile {
    const uint8_t* data;
    size_t size; // 0 when the record does not lie inside the carried data
};

// Picture i (0 to 14), its record beginning i * 49175 bytes after the first.
CarriedFile carried_picture(int32_t index);

// The music file, the record after the 15th picture's, running to the end of the data.
CarriedFile carried_music();

} // namespace part1

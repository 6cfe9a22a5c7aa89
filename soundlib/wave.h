// RIFF WAVE files held in memory: the chunks walked with every length checked against the block.
#pragma once

#include <cstddef>
#include <cstdint>

struct WaveInfo {
    int32_t channels;       // 1 or 2
    int32_t rate;           // frames a second
    int32_t bits;           // 8 (unsigned) or 16 (signed, little-endian)
    const uint8_t* samples; // the first frame, inside the parsed block
    size_t frames;          // whole frames in the data chunk
};

// Reads the "fmt " and "data" chunks of a PCM WAVE file of size bytes. Returns nullptr, or what is
// wrong with the file; info is only filled on success.
const char* wave_parse(const uint8_t* data, size_t size, WaveInfo* info);

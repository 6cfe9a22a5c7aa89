// The frame hash both programs print, so that two builds of a show can be compared frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>

// The 64-bit FNV-1a of count pixels 0x00RRGGBB, taken as the machine stores their bytes.
uint64_t frame_hash(const uint32_t* pixels, size_t count);

// Prints "frame F hash H" on stdout, H in 16 hexadecimal digits.
void frame_hash_print(uint64_t frame, uint64_t hash);

// Screenshots: the presented frame as an uncompressed 24-bit TGA.
#pragma once

#include <cstdint>

// Writes last_frame to "shot%4i.tga" and counts up.
void screenshot();

// Writes 0x00RRGGBB pixels as a bottom-up 24-bit TGA; false when the file cannot be written.
bool write_tga(const char* path, const uint32_t* pixels, int32_t width, int32_t height);

// The number the next screenshot gets.
int32_t screenshot_counter();

// Screenshots: the presented frame as an uncompressed 24-bit TGA.
#pragma once

#include <cstdint>

// Writes last_frame to the next "shot%4i.tga" whose name is free and counts up.
void screenshot();

// Writes 0x00RRGGBB pixels as a bottom-up 24-bit TGA into a new file; false with errno when it
// cannot (EEXIST: the name is taken, by a file or a link, and stays as it was).
bool write_tga(const char* path, const uint32_t* pixels, int32_t width, int32_t height);

// The number the next screenshot gets.
int32_t screenshot_counter();

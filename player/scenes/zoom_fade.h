// The zoom fade: a full-screen picture enlarged about the screen centre with bilinear filtering.
#pragma once

#include <cstdint>

void zoom_fade_init();

// Screen pixel (x, y) shows source point (160 + f(x - 160), 100 + f(y - 100)) of the 320x200
// source. Factors outside [0, 1) keep their taps inside the picture.
void zoom_fade_render(uint32_t* pixels, const uint32_t* source, float factor);

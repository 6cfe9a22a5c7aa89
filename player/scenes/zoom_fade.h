// The zoom fade: a full-screen picture enlarged about the screen centre with bilinear filtering,
// and the intro's zoom made of it, a cycle a second, and the stretch that finishes its last cycle.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

void zoom_fade_init();

// Screen pixel (x, y) shows source point (160 + f(x - 160), 100 + f(y - 100)) of the 320x200
// source. Factors outside [0, 1) keep their taps inside the picture.
void zoom_fade_render(uint32_t* pixels, const uint32_t* source, float factor);

// The intro's zoom factor at a show clock value, start being the clock where the cycles began:
// (3999 - ((clock - start) mod 4000)) * 0.00025.
float zoom_fade_factor(int32_t clock, int32_t start);

// Loads the intro picture and allocates the tables.
void zoom_fade_layers_init();

// Starts the cycles now (the end of the stretch before the zoom).
void zoom_fade_start();

// The zoom of the intro picture at the running cycle's factor.
void zoom_fade_draw(uint32_t* pixels);

void zoom_fade_skip();

// Finishing the running cycle: begin, then draw while the factor falls; finished once it jumps back.
void zoom_finish_begin();
void zoom_finish_draw(uint32_t* pixels);
void zoom_finish_skip();
bool zoom_finished();

inline constexpr SceneLayer zoom_fade_layer = {zoom_fade_layers_init, zoom_fade_draw, zoom_fade_skip};
inline constexpr SceneLayer zoom_finish_layer = {zoom_fade_layers_init, zoom_finish_draw, zoom_finish_skip};

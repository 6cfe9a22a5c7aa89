// The heat overlay: a picture chosen by the music row, with a flickering heat picture added on the right.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

// Loads "norm.jpg", "norm2.jpg" and "heet.jpg" (320x200 each).
void heat_overlay_init();

// Draws the whole frame.
void heat_overlay_render(uint32_t* pixels);
// Draws the frame's random number, as the render does.
void heat_overlay_skip();
inline constexpr SceneLayer heat_overlay_layer = {heat_overlay_init, heat_overlay_render, heat_overlay_skip};

// Which picture (0 or 1) a music row shows.
int32_t heat_overlay_picture(uint32_t row);

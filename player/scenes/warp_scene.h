// The warp scene: a tiled picture on a 45-degree grid, bent by two waves and lit by a shade map.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

// Loads "atg7.jpg" (256x256) and turns "mulmap.jpg" (320x200) into the shade map.
void warp_scene_init();

// Writes every pixel of the frame from the show clock.
void warp_scene_render(uint32_t* pixels);
inline constexpr SceneLayer warp_scene_layer = {warp_scene_init, warp_scene_render};

// The shade value at a screen position (tests).
int32_t warp_scene_shade(int32_t x, int32_t y);

// The marble scene: a turning textured sphere smeared outward by a radial streak on the beat.
#pragma once

#include <cstdint>

// Allocates the streak tables, loads "marb2.jpg" and builds the sphere.
void marble_scene_init();

void marble_scene_render_a(uint32_t* pixels);
void marble_scene_render_b(uint32_t* pixels);

// Smears the 320x200 frame in place away from (cx, cy) with scales sx and sy in [0, 1).
void radial_streak(uint32_t* pixels, int32_t cx, int32_t cy, float sx, float sy);

// The marble scene: a turning textured sphere smeared outward by a radial streak on the beat.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

struct Scene;

// Allocates the streak tables, loads "marb2.jpg" and builds the sphere.
void marble_scene_init();

void marble_scene_render_a(uint32_t* pixels);
void marble_scene_render_b(uint32_t* pixels);
// The beat of a frame played unseen.
void marble_scene_skip_a();
void marble_scene_skip_b();
inline constexpr SceneLayer marble_scene_layer_a = {marble_scene_init, marble_scene_render_a,
                                                    marble_scene_skip_a};
inline constexpr SceneLayer marble_scene_layer_b = {marble_scene_init, marble_scene_render_b,
                                                    marble_scene_skip_b};

// Smears the 320x200 frame in place away from (cx, cy) with scales sx and sy in [0, 1); other
// centres and scales keep their taps inside the frame.
void radial_streak(uint32_t* pixels, int32_t cx, int32_t cy, float sx, float sy);

// The sphere's scene, for its tests.
const Scene* marble_scene_scene();

// The displacements toward the centre (1/256 pixel) that the latest radial_streak used: 320
// columns and 200 rows.
const int32_t* radial_streak_columns();
const int32_t* radial_streak_rows();

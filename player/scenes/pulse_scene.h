// The pulse scene: the "19" swells on the marked rows of the music while the camera circles it.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

struct Scene;

// Loads "19.3ds" twice (the drawn copy and the untouched one) and "zwart.jpg", "mooier.jpg".
void pulse_scene_init();

// One frame with beat table A (marks 1 and 2 start a pulse) or B (only mark 1 does).
void pulse_scene_render_a(uint32_t* pixels);
void pulse_scene_render_b(uint32_t* pixels);
// The beat of a frame played unseen.
void pulse_scene_skip_a();
void pulse_scene_skip_b();
inline constexpr SceneLayer pulse_scene_layer_a = {pulse_scene_init, pulse_scene_render_a,
                                                   pulse_scene_skip_a};
inline constexpr SceneLayer pulse_scene_layer_b = {pulse_scene_init, pulse_scene_render_b,
                                                   pulse_scene_skip_b};

// The drawn scene, for its tests (its first mesh holds the scaled vertices).
const Scene* pulse_scene_drawn();

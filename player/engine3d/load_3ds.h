// Reads a 3DS scene file (meshes, camera, material names, keyframer tracks) into a fresh scene,
// turning the file's Z-up coordinates into the engine's Y-up world.
#pragma once

#include "player/engine3d/scene.h"

inline constexpr int32_t MATERIAL_ROOM = 2000;

// Loads the named file (a plain file in the working folder or an archive member) into a scene
// straight from scene_init. Bad data is a fatal error naming the file.
void scene_load_3ds(const char* file_name, Scene* scene);

// The material names read by every load of the process so far (letter case ignored, no repeats).
int32_t material_name_count();
const char* material_name(int32_t index);

// Forgets every material name (tests and fuzzers).
void material_names_clear();

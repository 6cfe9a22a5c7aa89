// The still pictures: the intro (held before and after its zoom) and the greeting, copied whole.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

// Loads "intro.jpg" and "reri.jpg" at the frame's size, once however often it is called.
void still_picture_init();

// The intro picture (the zoom enlarges it); nullptr before still_picture_init.
const uint32_t* still_picture_intro();

void still_picture_intro_draw(uint32_t* pixels);
void still_picture_greeting_draw(uint32_t* pixels);
inline constexpr SceneLayer intro_picture_layer = {still_picture_init, still_picture_intro_draw};
inline constexpr SceneLayer greeting_picture_layer = {still_picture_init, still_picture_greeting_draw};

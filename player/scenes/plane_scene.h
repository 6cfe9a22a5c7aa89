// The plane scene: a plane that shows the previous frame, a rocking camera and a scrolling strip.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

struct Scene;

// The show clock when the plane's stretch began (set by plane_scene_start).
extern int32_t plane_scene_start_time;

// The plane's stretch begins now: its camera and strip move from here.
void plane_scene_start();

// Loads "vlak.3ds", "atg7.jpg" and "scroll.jpg"; allocates the feedback texture and the strip.
void plane_scene_init();

void plane_scene_render(uint32_t* pixels);
inline constexpr SceneLayer plane_scene_layer = {plane_scene_init, plane_scene_render};

// What the renderer works with, for its tests: the scene, the feedback texture (256x256) and the
// strip (320x40).
const Scene* plane_scene_scene();
const uint32_t* plane_scene_feedback();
const uint32_t* plane_scene_strip();

// Copies the 320x200 frame into the feedback texture, scaled to 256x256 and upside down.
void plane_scene_capture(const uint32_t* pixels);

// Builds the grey strip for a scroll travel of the given pixels.
void plane_scene_strip_build(double travel);

// The plane scene: a plane that shows the previous frame, a rocking camera and a scrolling strip.
#pragma once

#include <cstdint>

// The show clock when the plane's stretch began (set by the timeline).
extern int32_t plane_scene_start_time;

// Loads "vlak.3ds", "atg7.jpg" and "scroll.jpg"; allocates the feedback texture and the strip.
void plane_scene_init();

void plane_scene_render(uint32_t* pixels);

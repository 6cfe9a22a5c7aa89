// The show: what is loaded before the first frame, and the stretches in order.
#pragma once

#include "player/runtime/stretch.h"

#include <cstdint>

// Loads the archive, pictures, music and scenes, starts the music.
void timeline_setup();

extern const Stretch timeline_stretches[];
extern const int32_t timeline_stretch_count;

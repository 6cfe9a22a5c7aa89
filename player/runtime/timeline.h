// The show: what is loaded before the first frame, and the stretches in order.
#pragma once

#include "player/runtime/stretch.h"

#include <cstdint>

// The stretches of the show.
inline constexpr int32_t SHOW_STRETCHES = 14;

// Loads the archive, pictures, music and scenes, starts the music.
void timeline_setup();

// Plays every stretch of the show in order; the ones before the run's start stretch unseen, so that
// the first one shown starts from the very state an uninterrupted run gives it.
void timeline_play();

// The stretches (tests).
const Stretch& timeline_stretch(int32_t index);
int32_t timeline_stretch_count();

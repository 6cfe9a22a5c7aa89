// The show: what is loaded before the first frame, and the stretches in order.
#pragma once

// Loads the archive, pictures, music and scenes, starts the music.
void timeline_setup();

// Plays every stretch of the show in order.
void timeline_play();

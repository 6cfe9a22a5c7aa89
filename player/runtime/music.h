// The music and the show clock: the module plays on the music device, and its position
// (order, row) is read once per presented frame.
#pragma once

#include <cstdint>

// The music position, refreshed by music_poll_position; both 0 before the first refresh.
extern uint32_t music_order;
extern uint32_t music_row;

// Starts the show clock.
void show_clock_start();

// 4 counts a millisecond since show_clock_start, modulo 2^32.
int32_t show_clock();

void music_init();
void music_load(const char* name);
void music_play();
void music_poll_position();

// Slows the music down, slides its volume to silence and frees the device; does nothing
// when the device was never initialised.
void music_fade_out();

// Stops the music at once and frees the device; does nothing when it was never initialised.
void music_stop();

// Whether the loaded song has played to its end.
bool music_finished();

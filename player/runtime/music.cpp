// The show clock, and the music position before a music device exists: the song never starts.
#include "player/runtime/music.h"

#include "platform/clock.h"

uint32_t music_order;
uint32_t music_row;

namespace {
uint32_t clock_base;
}

void show_clock_start() { clock_base = clock_ms(); }

int32_t show_clock() { return int32_t(4u * (clock_ms() - clock_base)); }

void music_init() {}
void music_load(const char*) {}
void music_play() {}
void music_poll_position() {}
void music_fade_out() {}
bool music_finished() { return false; }

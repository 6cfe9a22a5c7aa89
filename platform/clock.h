// Clocks: a millisecond timer, sleep, and a performance counter. In virtual time all of them
// read a counter that only advances on request, so that a run is repeatable.
#pragma once

#include <cstdint>

// Milliseconds since the platform started, modulo 2^32.
uint32_t clock_ms();

void clock_sleep(uint32_t milliseconds);

// ticks * to / from rounded down, exactly and without overflow while from * to fits in 64 bits.
uint64_t ticks_rescale(uint64_t ticks, uint64_t from, uint64_t to);

// A high-resolution counter and its ticks per second.
int64_t perf_counter();
int64_t perf_frequency();

// Switches every clock to virtual time, which starts at 0 and moves only by clock_advance
// (and by clock_sleep, which then returns at once).
void clock_use_virtual(bool on);
bool clock_is_virtual();
void clock_advance(uint64_t microseconds);

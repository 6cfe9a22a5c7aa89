// The show's one pseudo-random generator.
#pragma once

#include <cstdint>

// state := state * 214013 + 2531011; returns (state >> 16) & 0x7FFF. The state starts at 1.
int32_t random_next();

// Puts the state back to its start value (tests only).
void random_reset();

// The virtual clock's step from one frame to the next, alike for both programs.
#pragma once

#include <cstdint>

// Moves the virtual clock from the start of frame to the start of frame + 1 at fps frames a
// second, and returns that start in microseconds. Each start is whole microseconds from 0, so
// that rounding never accumulates.
int64_t frame_clock_step(int64_t frame, int64_t fps);

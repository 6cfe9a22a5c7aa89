// The plug-in's millisecond clock, summed from the performance counter.
#pragma once

#include <cstdint>

namespace part1 {

// Milliseconds as the low 32 bits of the seconds summed over every call; only the difference
// of two readings means anything. The sum is kept for the life of the process.
int32_t clock_ms();

} // namespace part1

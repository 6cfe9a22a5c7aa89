// The --benchmark table printed after the show: each stretch's timings against a plain frame copy.
#pragma once

#include "player/runtime/stretch.h"

#include <cstdint>

// Prints a row per stretch, the whole show, and a plain copy of the frame timed as often as the
// show drew.
void benchmark_report_print(const StretchTiming* timings, int32_t count);

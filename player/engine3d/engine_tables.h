// The lit mapper's lookup tables: the Light map (brightness by environment pair) and the
// Highlight table (a colour channel pushed toward white by a light level).
#pragma once

#include <cstdint>

// 256 x 256: entry (r, c) = max(0, 255 - trunc(2 * sqrt((r - 128)^2 + (c - 128)^2))).
extern uint8_t* light_map;
// 256 x 256: row L (light level), column v (channel value).
extern uint8_t* highlight_table;

// Allocates both tables on the first call, then computes them.
void engine_tables_init();

// Whether the tables were ever allocated.
bool engine_tables_ready();

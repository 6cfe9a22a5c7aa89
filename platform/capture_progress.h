// A capture's progress on stderr: one line redrawn in place, a bar and where the music is.
#pragma once

#include <cstdint>

// Redraws the line: done (0 to 1) as a bar of 30 marks, the music's order and row, the frames
// written so far.
void capture_progress_print(double done, uint32_t order, uint32_t row, uint64_t frames);

// Ends the line, when one is drawn, so that what follows starts a line of its own.
void capture_progress_end();

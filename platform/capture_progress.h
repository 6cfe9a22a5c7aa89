// A capture's progress on stderr: on a terminal one line redrawn in place, a bar, where the music is,
// the frames written and the time left; in a log a plain line at each tenth of the show.
#pragma once

#include <cstdint>

// Tells where the capture stands after each frame written: done (0 to 1), the music's order and
// row, the frames written so far. A terminal's line is redrawn once in 30 frames; the time left is
// the time taken so far for what is done, for what is not.
void capture_progress_print(double done, uint32_t order, uint32_t row, uint64_t frames);

// Ends the progress: the terminal's line, redrawn with the last state told, gets its newline.
void capture_progress_end();

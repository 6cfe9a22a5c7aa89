// The mixer of the playing streams, reached directly by the tests and the fuzzer when no sound
// device pulls it (the headless backend).
#pragma once

#include <cstdint>

// Sums every playing stream into frames interleaved 16-bit stereo frames at the output rate,
// advancing the streams and freeing the channels of those that end.
void mixer_render(int16_t* out, int32_t frames);

// Playback at a rate other than the mixing rate: a linear resampler over a block of source frames.
#pragma once

#include <cstdint>

// Output is made in blocks of at most this many frames.
inline constexpr int32_t RESAMPLE_BLOCK = 64;
inline constexpr double RESAMPLE_MAX_STEP = 4.0; // source frames per output frame, at most
inline constexpr int32_t RESAMPLE_SOURCE_CAPACITY = int32_t(RESAMPLE_BLOCK * RESAMPLE_MAX_STEP) + 4;

struct Resampler {
    double step;  // source frames per output frame
    double phase; // where the next output frame lies in the source, from source[0]
    int32_t source_count;
    int16_t source[RESAMPLE_SOURCE_CAPACITY * 2]; // interleaved stereo
};

// Drops the source frames the phase has passed and returns how many the next `frames` output
// frames (up to RESAMPLE_BLOCK) read from source[0]: a frame between two source frames needs both,
// one on a source frame only it, so at step 1 the source is read exactly as far as the output has
// come.
int32_t resampler_source_needed(Resampler* resampler, int32_t frames);

// Makes `frames` output frames (interleaved stereo) into out; a frame past the source is silent.
// When the source has ended, the first such frame stops the run: returns its index, else frames.
int32_t resampler_run(Resampler* resampler, float* out, int32_t frames, bool source_ended);

// The gains on the music's way out: the channel's volume and pan, then the output volume and its
// slide, applied to resampled frames to make the 16-bit samples played.
#pragma once

#include <cstdint>

struct OutputVolume {
    int32_t channel_percent; // 0..100
    int32_t pan;             // -100 (left)..100 (right)
    float gain_left, gain_right;
    float volume; // output volume 0..1
    float slide_target, slide_per_frame;
    bool sliding;
};

inline constexpr OutputVolume OUTPUT_VOLUME_FULL = {100, 0, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, false};

void output_volume_set_channel(OutputVolume* volume, int32_t percent, int32_t pan);

// Slides the output volume to percent (0..100) by step percent every step_ms milliseconds at rate
// frames a second, or sets it at once when not gradual.
void output_volume_slide(OutputVolume* volume, int32_t percent, int32_t step, int32_t step_ms, uint32_t rate,
                         bool gradual);

// Makes frames stereo samples into out from the resampled frames in; returns the number of frames
// after which the slide reached its target, or -1 when it did not end in them.
int32_t output_volume_apply(OutputVolume* volume, const float* in, int16_t* out, int32_t frames);

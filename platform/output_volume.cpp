// The channel's gains and the output volume's slide.
#include "platform/output_volume.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t clamp_sample(float value) {
    // std::lrint rounds in the current rounding mode. The result is clamped to the 16-bit range so
    // loud samples saturate instead of wrapping.
    return int16_t(std::clamp(std::lrint(value), -32768L, 32767L));
}

} // namespace

void output_volume_set_channel(OutputVolume* volume, int32_t percent, int32_t pan) {
    volume->channel_percent = percent;
    volume->pan = pan;
    float channel = percent / 100.0f;
    // Only the side away from the pan loses gain. Pan 40 at 100% gives left 0.6 and right 1.0.
    volume->gain_left = channel * (pan > 0 ? (100 - pan) / 100.0f : 1.0f);
    volume->gain_right = channel * (pan < 0 ? (100 + pan) / 100.0f : 1.0f);
}

void output_volume_slide(OutputVolume* volume, int32_t percent, int32_t step, int32_t step_ms, uint32_t rate,
                         bool gradual) {
    float target = std::clamp(percent, 0, 100) / 100.0f;
    // Step and step_ms are floored at 1. With step 5, step_ms 50 and rate 44100, each frame moves
    // 0.05 / 2205, about 0.0000227.
    float per_frame = std::max(step, 1) / 100.0f / (std::max(step_ms, 1) * rate / 1000.0f);
    volume->slide_target = target;
    volume->slide_per_frame = target < volume->volume ? -per_frame : per_frame;
    // A slide that is not gradual, or that is already at its target, sets the volume at once.
    volume->sliding = gradual && target != volume->volume;
    if (!volume->sliding) volume->volume = target;
}

int32_t output_volume_apply(OutputVolume* volume, const float* in, int16_t* out, int32_t frames) {
    // Copies of the fields, as out might alias them as far as the compiler knows.
    const float gain_left = volume->gain_left, gain_right = volume->gain_right;
    const float slide_target = volume->slide_target, slide_per_frame = volume->slide_per_frame;
    bool sliding = volume->sliding;
    float level = volume->volume;
    int32_t reached_after = -1;
    for (int32_t i = 0; i < frames; ++i) {
        if (sliding) {
            float next = level + slide_per_frame;
            // The slide ends on the step that reaches or passes the target in its direction, and
            // the level is then held at the target exactly.
            bool reached = slide_per_frame < 0 ? next <= slide_target : next >= slide_target;
            level = reached ? slide_target : next;
            if (reached) {
                sliding = false;
                // Only one reach is reported per call, since sliding stops at the first.
                reached_after = i + 1;
            }
        }
        out[2 * i] = clamp_sample(in[2 * i] * gain_left * level);
        out[2 * i + 1] = clamp_sample(in[2 * i + 1] * gain_right * level);
    }
    volume->sliding = sliding;
    volume->volume = level;
    return reached_after;
}

// The linear resampler.
#include "platform/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Shifts out the source frames whose index lies wholly below the phase, then counts from the new
// source[0]. For example, phase 2.25 drops 2 frames and leaves phase 0.25; with step 1 and 64
// frames the last output sits at 63.25, so 65 frames are needed.
int32_t resampler_source_needed(Resampler* resampler, int32_t frames) {
    int32_t consumed = int32_t(resampler->phase);
    if (consumed > 0) {
        int32_t keep = std::max(resampler->source_count - consumed, 0);
        // The kept frames overlap the ones they replace, so memmove is used; each frame is two
        // int16_t values.
        std::memmove(resampler->source, resampler->source + 2 * consumed, sizeof(int16_t) * 2 * keep);
        resampler->source_count = keep;
        // The phase drops by the same count, so it keeps pointing at the same source frame.
        resampler->phase -= consumed;
    }
    double last = resampler->phase + (frames - 1) * resampler->step;
    return int32_t(last) + (last > std::floor(last) ? 2 : 1);
}

int32_t resampler_run(Resampler* resampler, float* out, int32_t frames, bool source_ended) {
    // The loop works on copies of the fields: out might alias them as far as the compiler knows,
    // so it would reload and store them on every frame.
    const int16_t* source = resampler->source;
    const int32_t source_count = resampler->source_count;
    const double step = resampler->step;
    double phase = resampler->phase;
    int32_t made = 0;
    for (; made < frames; ++made) {
        int32_t index = int32_t(phase);
        float fraction = float(phase - index);
        float left = 0.0f, right = 0.0f;
        if (index < source_count) {
            left = source[2 * index];
            right = source[2 * index + 1];
            // At the last source frame there is no right neighbour, so that frame's value is held
            // as it is.
            if (fraction > 0.0f && index + 1 < source_count) {
                left += (source[2 * index + 2] - left) * fraction;
                right += (source[2 * index + 3] - right) * fraction;
            }
        }
        out[2 * made] = left;
        out[2 * made + 1] = right;
        phase += step;
        // The break skips the increment: made stays at this silent frame's index, though out and
        // phase already include it.
        if (index >= source_count && source_ended) break;
    }
    // The phase is stored back so the next resampler_source_needed call knows how many frames were
    // consumed.
    resampler->phase = phase;
    return made;
}

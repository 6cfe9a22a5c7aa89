// Frame starts on the virtual clock.
#include "platform/capture_clock.h"

#include "platform/clock.h"

int64_t frame_clock_step(int64_t frame, int64_t fps) {
    const int64_t before = frame * 1000000 / fps, after = (frame + 1) * 1000000 / fps;
    clock_advance(uint64_t(after - before));
    return after;
}

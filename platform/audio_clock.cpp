// The heard position of an audio output, the same for every backend.
#include "platform/audio_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int32_t audio_latency(int64_t frames_written, int64_t frames_played) {
    // An output reporting more played than written gives 0. With 4096 written and -512 played (not
    // yet started), the latency is 4608.
    return int32_t(std::clamp<int64_t>(frames_written - frames_played, 0, INT32_MAX));
}

int64_t audio_played_queued(int64_t frames_written, int32_t block_frames, int32_t device_frames) {
    // With 8192 written, a block of 1024 and a device buffer of 2048, this gives 5120.
    return frames_written - block_frames - device_frames;
}

int64_t audio_played_by_clock(int64_t start_us, int64_t now_us, int32_t rate, int32_t lead_frames,
                              int64_t frames_written, int32_t block_frames) {
    // A clock read before start counts as no time. At 44100 after 0.5 s with a lead of 1000, this
    // gives 22050 - 1000 = 21050, which is then capped below the block being filled.
    const int64_t played = std::max<int64_t>(now_us - start_us, 0) * rate / 1000000 - lead_frames;
    return std::min(played, frames_written - block_frames);
}

int64_t audio_played_at(double start_seconds, double stamp_seconds, double age_seconds, int32_t rate) {
    const double played = std::floor((stamp_seconds + age_seconds - start_seconds) * rate);
    // No timestamp (NaN) has played nothing.
    return played == played ? int64_t(std::clamp(played, -9.0e18, 9.0e18)) : 0;
}

void audio_clock_note_fill(AudioClock* clock, int64_t frames_rendered, int32_t latency, int32_t block_frames,
                           int64_t now_us) {
    clock->first_heard = frames_rendered - latency;
    clock->last_heard = frames_rendered - 1;
    clock->held = std::max<int64_t>(latency - block_frames, 0);
    clock->fill_us = now_us;
}

int64_t audio_clock_heard(const AudioClock& clock, int64_t now_us, int32_t rate) {
    if (clock.fill_us < 0) return -1;
    const int64_t elapsed = std::max<int64_t>(now_us - clock.fill_us, 0);
    const int64_t frame = clock.first_heard + elapsed * rate / 1000000;
    // At 48000 with 2048 held, the estimate stops 2048 + 800 past first_heard, or at last_heard if
    // that is sooner. It is never below first_heard.
    const int64_t reach = std::min(clock.last_heard, clock.first_heard + clock.held + rate / 60);
    return std::max(std::min(frame, reach), clock.first_heard);
}

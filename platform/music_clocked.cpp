// The music devices without an audio thread: the module is decoded on the caller's thread up to
// the clock whenever the device is asked about, silently or kept for a capture in virtual time.
#include "platform/music_device_state.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

// The output frames due by the clock: frame n is heard at base_us + n / rate.
int64_t clock_frame(const MusicDevice* device) {
    int64_t elapsed = std::max<int64_t>(music_now_us() - device->base_us, 0);
    return int64_t(ticks_rescale(uint64_t(elapsed), 1000000, uint64_t(device->shared.rate)));
}

// Renders the frames due, each block into where(frames).
template <typename Where> void render_to_clock(MusicDevice* device, Where where) {
    const int64_t target = clock_frame(device);
    music_render_hold(&device->shared, [&](MusicRender& render) {
        while (render.playback.rendered < target) {
            const int32_t n = int32_t(std::min<int64_t>(RESAMPLE_BLOCK, target - render.playback.rendered));
            music_render_block(&device->shared, render, where(n), n);
        }
    });
}

bool nosound_open(MusicDevice* device) {
    device->base_us = music_now_us();
    return true;
}

void nosound_catch_up(MusicDevice* device) {
    int16_t scratch[RESAMPLE_BLOCK * 2];
    render_to_clock(device, [&](int32_t) { return scratch; });
}

void clocked_start(MusicDevice*) {}

void nosound_expect_song(MusicDevice*, ModuleDecoder*) {}

uint32_t clocked_position(MusicDevice* device) {
    device->kind->catch_up(device);
    return music_render_hold(&device->shared, [](MusicRender& render) { return render.playback.position; });
}

// The end as it stood before the catch-up: the show reads the position first, which caught up.
bool clocked_finished(MusicDevice* device) {
    const int64_t end = device->shared.song_end.load();
    device->kind->catch_up(device);
    return end >= 0;
}

bool clocked_sliding(MusicDevice* device) {
    device->kind->catch_up(device);
    return music_render_hold(&device->shared,
                             [](MusicRender& render) { return render.playback.volume.sliding; });
}

void clocked_close(MusicDevice*) {}

// Frame 0 is virtual time 0, so the audio lines up with the frames presented: the frames before
// the device opened are silent.
bool capture_open(MusicDevice* device) {
    device->base_us = 0;
    const int64_t frames = clock_frame(device);
    device->captured.assign(size_t(frames) * 2, 0);
    music_render_hold(&device->shared, [&](MusicRender& render) { render.playback.rendered = frames; });
    return true;
}

void capture_catch_up(MusicDevice* device) {
    std::vector<int16_t>& captured = device->captured;
    render_to_clock(device, [&](int32_t frames) {
        const size_t at = captured.size();
        captured.resize(at + 2 * size_t(frames));
        return captured.data() + at;
    });
}

// Room for the whole song and a fade at once: growing the buffer as frames come copies it again
// and again. Up to 20 minutes; a longer song grows past that.
void capture_expect_song(MusicDevice* device, ModuleDecoder* decoder) {
    const double seconds = module_decoder_duration(decoder);
    const double kept = seconds > 0.0 ? std::min(seconds, 1200.0) + 10.0 : 10.0;
    device->captured.reserve(device->captured.size() + 2 * size_t(kept * device->shared.rate));
}

} // namespace

const MusicKind MUSIC_NOSOUND = {
    .kind = MusicDeviceKind::nosound,
    .open = nosound_open,
    .catch_up = nosound_catch_up,
    .start = clocked_start,
    .expect_song = nosound_expect_song,
    .position = clocked_position,
    .finished = clocked_finished,
    .sliding = clocked_sliding,
    .close = clocked_close,
};

const MusicKind MUSIC_CAPTURE = {
    .kind = MusicDeviceKind::capture,
    .open = capture_open,
    .catch_up = capture_catch_up,
    .start = clocked_start,
    .expect_song = capture_expect_song,
    .position = clocked_position,
    .finished = clocked_finished,
    .sliding = clocked_sliding,
    .close = clocked_close,
};

// The music device's calls: checked here, then played through the kind of device chosen at init
// (music_output.cpp, music_clocked.cpp), on a playback the audio thread reaches only under its lock.
#include "platform/music_device.h"

#include "platform/clock.h"
#include "platform/music_device_state.h"
#include "platform/wave_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The program's one device; it is static, so last_handle starts at 0 and the first handle given is
// 1.
MusicDevice device;

// Handle 0 is never current, so calls made with it fail even while no module is loaded.
bool handle_is_current(uint32_t handle) {
    return device.kind && handle != 0 && handle == device.handle;
}

} // namespace

int64_t music_now_us() {
    return int64_t(ticks_rescale(uint64_t(perf_counter()), uint64_t(perf_frequency()), 1000000));
}

// An end is published only when this block reached it (-1 means none), so a stored end stays until
// a caller clears it; slide_rendering mirrors the playback so it can be read without the render
// lock.
void music_render_block(MusicShared* shared, MusicRender& render, int16_t* out, int32_t frames) {
    const PlaybackEnds ends = playback_render_block(&render.playback, shared->rate, out, frames);
    if (ends.song >= 0) shared->song_end.store(ends.song);
    if (ends.slide >= 0) shared->slide_end.store(ends.slide);
    shared->slide_rendering.store(render.playback.volume.sliding);
}

uint32_t music_device_version() {
    return MUSIC_DEVICE_VERSION;
}

bool music_device_init(int32_t number, uint32_t rate) {
    // An open device is freed first; last_handle is kept, so a handle from before never matches
    // again.
    if (device.kind) music_device_free();
    if (number != MUSIC_DEVICE_DEFAULT && number != MUSIC_DEVICE_NOSOUND) return false;
    if (rate < 8000 || rate > 192000) return false;
    device.asked_rate = rate;
    device.started = false;
    device.handle = 0;
    device.heard_latest = -1;
    device.captured.clear();
    MusicShared& shared = device.shared;
    shared.rate = rate;
    music_render_hold(&shared, [&](MusicRender& render) {
        playback_reset(&render.playback);
        render.play_pending = false;
        shared.untold = MusicUntold{};
        shared.slide_rendering.store(false);
    });
    {
        std::lock_guard<std::mutex> hold(shared.heard.lock);
        shared.heard.ring.count = 0;
        shared.heard.clock = AUDIO_CLOCK_NONE;
        shared.heard.work = MusicFillWork{};
    }
    shared.song_end.store(-1);
    shared.slide_end.store(-1);
    // An explicit nosound request wins; otherwise a virtual clock picks capture and a real one the
    // output.
    const MusicKind* kind = number == MUSIC_DEVICE_NOSOUND ? &MUSIC_NOSOUND
                            : clock_is_virtual()           ? &MUSIC_CAPTURE
                                                           : &MUSIC_OUTPUT;
    if (!kind->open(&device)) return false;
    // Set only after a successful open, so a failed one leaves music_device_kind() at none.
    device.kind = kind;
    return true;
}

MusicDeviceKind music_device_kind() {
    return device.kind ? device.kind->kind : MusicDeviceKind::none;
}

void music_device_update() {
    if (device.kind) device.kind->catch_up(&device);
}

uint32_t music_device_load(const uint8_t* data, int32_t size, uint32_t flags) {
    if (!device.kind || !data || size <= 0) return 0;
    ModuleDecoder* decoder = module_decoder_load(data, size, flags);
    if (!decoder) return 0;
    device.kind->expect_song(&device, decoder);
    // The old module is rendered up to now before the swap, so audio due before this call comes
    // from it.
    device.kind->catch_up(&device);
    // Swapped under the render lock, with song_end cleared there, so an end the old song published
    // does not count for the new one.
    ModuleDecoder* old = music_render_hold(&device.shared, [&](MusicRender& render) {
        device.shared.song_end.store(-1);
        return playback_take(&render.playback, decoder);
    });
    // Freed outside the lock, once the playback no longer holds it.
    module_decoder_free(old);
    device.handle = ++device.last_handle;
    return device.handle;
}

bool music_device_start() {
    if (!device.kind) return false;
    device.kind->catch_up(&device);
    device.kind->start(&device);
    device.started = true;
    return true;
}

bool music_device_play(uint32_t handle) {
    if (!handle_is_current(handle)) return false;
    device.kind->catch_up(&device);
    // play_pending lets the audio thread publish order 0, row 0 for the restart; the end is
    // cleared as the song plays again.
    music_render_hold(&device.shared, [](MusicRender& render) {
        playback_restart(&render.playback);
        render.play_pending = true;
        device.shared.song_end.store(-1);
    });
    return true;
}

uint32_t music_device_position(uint32_t handle) {
    if (!handle_is_current(handle)) return 0;
    return device.kind->position(&device);
}

bool music_device_set_attributes(uint32_t handle, int32_t rate, int32_t volume, int32_t pan) {
    if (!handle_is_current(handle)) return false;
    device.kind->catch_up(&device);
    const uint32_t asked = device.asked_rate;
    music_render_hold(&device.shared, [&](MusicRender& render) {
        Playback& playback = render.playback;
        if (rate != MUSIC_KEEP_RATE)
            playback.resampler.step = std::clamp(double(rate) / asked, 100.0 / asked, RESAMPLE_MAX_STEP);
        const OutputVolume& now = playback.volume;
        // A kept volume or pan takes the current one, so each can change alone.
        output_volume_set_channel(
            &playback.volume, volume != MUSIC_KEEP_VOLUME ? std::clamp(volume, 0, 100) : now.channel_percent,
            pan != MUSIC_KEEP_PAN ? std::clamp(pan, -100, 100) : now.pan);
    });
    return true;
}

bool music_device_slide_volume(int32_t volume, int32_t step, int32_t step_ms) {
    if (!device.kind) return false;
    device.kind->catch_up(&device);
    // Cleared before the slide begins, so the end of an earlier slide is not taken for this one's.
    device.shared.slide_end.store(-1);
    music_render_hold(&device.shared, [&](MusicRender& render) {
        output_volume_slide(&render.playback.volume, volume, step, step_ms, device.shared.rate,
                            device.started);
        device.shared.slide_rendering.store(render.playback.volume.sliding);
    });
    return true;
}

bool music_device_is_sliding() {
    return device.kind && device.kind->sliding(&device);
}

bool music_device_finished(uint32_t handle) {
    return handle_is_current(handle) && device.kind->finished(&device);
}

MusicFillWork music_device_fill_work() {
    std::lock_guard<std::mutex> hold(device.shared.heard.lock);
    return device.shared.heard.work;
}

void music_device_free() {
    if (!device.kind) return;
    // Catches up first so a capture holds every frame due until now; captured stays for
    // music_device_audio after the free.
    device.kind->catch_up(&device);
    device.kind->close(&device);
    music_render_hold(&device.shared, [](MusicRender& render) { playback_reset(&render.playback); });
    device.kind = nullptr;
    device.started = false;
    device.handle = 0;
}

const int16_t* music_device_audio(int64_t* frames) {
    // Catches up to the clock first, so the audio runs to the present; frames counts stereo pairs,
    // half the samples.
    music_device_update();
    *frames = int64_t(device.captured.size() / 2);
    return device.captured.empty() ? nullptr : device.captured.data();
}

bool music_device_write_wav(std::FILE* file, int64_t from_us) {
    int64_t frames = 0;
    const int16_t* samples = music_device_audio(&frames);
    // The start frame is clamped to 0..frames: at 44100 Hz, from_us 500000 skips 22050 frames, and
    // a time past the end writes no frames.
    const int64_t from = std::min(
        int64_t(ticks_rescale(uint64_t(std::max<int64_t>(from_us, 0)), 1000000, device.shared.rate)), frames);
    return wave_file_write(file, samples ? samples + 2 * from : nullptr, frames - from, 2,
                           int32_t(device.shared.rate));
}

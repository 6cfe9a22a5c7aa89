// The music device on the backend's sound output: its audio thread renders and notes the positions
// it renders, the caller follows the frame being heard, and an output lost for good is given up.
#include "platform/music_device_state.h"

#include <algorithm>
#include <iterator>

namespace {

// An output whose fill has not run for this long has nothing left to slide.
constexpr int64_t STALL_MICROSECONDS = 500000;

// Adds a fill's work (its time from entry to end, lock waits included) as a share of its frames' time.
void fill_work_note(MusicFillWork* work, int64_t work_us, int32_t frames, int32_t rate) {
    const double share = double(work_us) * rate / (double(frames) * 1000000);
    ++work->fills;
    work->share_sum += share;
    work->worst_share = std::max(work->worst_share, share);
}

// Tells the caller what the fills heard, unless the caller holds the heard lock: the audio thread
// never waits for a caller the scheduler may have put aside; the next fill tells it instead.
void untold_publish(MusicShared* shared) {
    MusicUntold& untold = shared->untold;
    if (!shared->heard.lock.try_lock()) return;
    for (int32_t i = 0; i < untold.change_count; ++i)
        position_ring_push(&shared->heard.ring, untold.changes[i]);
    shared->heard.clock = untold.clock;
    shared->heard.work = untold.work;
    shared->heard.lock.unlock();
    untold.change_count = 0;
}

void untold_change(MusicUntold* untold, PositionChange change) {
    if (untold->change_count < int32_t(std::size(untold->changes)))
        untold->changes[untold->change_count++] = change;
}

// The audio thread: renders the fill's frames in blocks, the position sampled after each, so the
// heard row is resolved to a block (1.5 ms at 44100 Hz).
void output_fill(int16_t* out, int32_t frames, void* user) {
    MusicShared* shared = static_cast<MusicShared*>(user);
    const int64_t entered = music_now_us();
    music_render_hold(shared, [&](MusicRender& render) {
        const Playback& playback = render.playback;
        MusicUntold& untold = shared->untold;
        if (render.play_pending) {
            render.play_pending = false;
            untold_change(&untold, PositionChange{playback.rendered, 0});
        }
        for (int32_t done = 0; done < frames; done += RESAMPLE_BLOCK) {
            const int32_t n = std::min(RESAMPLE_BLOCK, frames - done);
            const uint32_t before = playback.position;
            music_render_block(shared, render, out + 2 * done, n);
            if (playback.position != before)
                untold_change(&untold, PositionChange{playback.rendered - 1, playback.position});
        }
        audio_clock_note_fill(&untold.clock, playback.rendered, audio_out_latency_frames(shared->out), frames,
                              entered);
        fill_work_note(&untold.work, music_now_us() - entered, frames, int32_t(shared->rate));
        untold_publish(shared);
    });
}

// The frame being heard now, estimated from the last fill and the time since.
int64_t output_heard_frame(MusicDevice* device) {
    MusicHeard& heard = device->shared.heard;
    std::lock_guard<std::mutex> hold(heard.lock);
    int64_t frame = audio_clock_heard(heard.clock, music_now_us(), int32_t(device->shared.rate));
    if (frame < 0) return -1;
    // A fill that comes early must not move the estimate back: rows would repeat.
    device->heard_latest = std::max(device->heard_latest, frame);
    return device->heard_latest;
}

bool output_stalled(MusicHeard* heard) {
    std::lock_guard<std::mutex> hold(heard->lock);
    return heard->clock.fill_us < 0 || music_now_us() - heard->clock.fill_us > STALL_MICROSECONDS;
}

// An output that never started or stopped for good leaves the music on the no-sound clock, which
// goes on from the frames already rendered, silent for the rest of the run. True when it did.
// Asked without the output's lock: a caller holding it and put aside by the scheduler would keep
// the audio thread from its fill.
bool output_lost(MusicDevice* device) {
    MusicShared& shared = device->shared;
    if (!audio_out_lost(shared.out)) return false;
    audio_out_close(shared.out);
    shared.out = nullptr;
    device->kind = &MUSIC_NOSOUND;
    const int64_t rendered = music_render_hold(&shared, [](MusicRender& render) {
        render.play_pending = false;
        return render.playback.rendered;
    });
    device->base_us = music_now_us() - rendered * 1000000 / shared.rate;
    return true;
}

bool output_open(MusicDevice* device) {
    MusicShared& shared = device->shared;
    int32_t rate = int32_t(shared.rate);
    shared.out = audio_out_open(&rate, output_fill, &shared);
    if (shared.out) shared.rate = uint32_t(std::clamp(rate, 8000, 192000));
    return shared.out != nullptr;
}

// Its audio thread renders as the output asks.
void output_catch_up(MusicDevice*) {}

void output_start(MusicDevice* device) {
    audio_out_start(device->shared.out);
}

void output_expect_song(MusicDevice*, ModuleDecoder*) {}

uint32_t output_position(MusicDevice* device) {
    if (output_lost(device)) return device->kind->position(device);
    const int64_t heard = output_heard_frame(device);
    std::lock_guard<std::mutex> hold(device->shared.heard.lock);
    return position_ring_at(device->shared.heard.ring, heard);
}

bool output_finished(MusicDevice* device) {
    if (output_lost(device)) return device->kind->finished(device);
    const int64_t end = device->shared.song_end.load();
    return end >= 0 && output_heard_frame(device) >= end;
}

// Sliding until the end of the slide is heard; an output that stopped calling its fill (a lost
// sound server) has nothing left to slide.
bool output_sliding(MusicDevice* device) {
    if (output_lost(device)) return device->kind->sliding(device);
    if (output_stalled(&device->shared.heard)) return false;
    const int64_t done = device->shared.slide_end.load();
    return device->shared.slide_rendering.load() || (done >= 0 && output_heard_frame(device) < done);
}

void output_close(MusicDevice* device) {
    audio_out_close(device->shared.out);
    device->shared.out = nullptr;
}

} // namespace

const MusicKind MUSIC_OUTPUT = {
    .kind = MusicDeviceKind::output,
    .open = output_open,
    .catch_up = output_catch_up,
    .start = output_start,
    .expect_song = output_expect_song,
    .position = output_position,
    .finished = output_finished,
    .sliding = output_sliding,
    .close = output_close,
};

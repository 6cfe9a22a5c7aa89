// The music device over libopenmpt: the backend's audio out pulling from a thread that owns the module, or
// decoding on the caller's thread up to the clock (no output, and capture in virtual time).
#include "platform/music_device.h"

#include "platform/audio_clock.h"
#include "platform/audio_out.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/wave_write.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Output is produced in blocks of this many frames; the position is sampled after each, so
// the heard row is resolved to a block (1.5 ms at 44100 Hz).
constexpr int32_t BLOCK = 64;
constexpr double MAX_STEP = 4.0; // playback rate up to 4x the mixing rate
constexpr int32_t SOURCE_CAPACITY = static_cast<int32_t>(BLOCK * MAX_STEP) + 4;
constexpr int32_t OUTPUT_BUFFER_FRAMES = 1024; // 23 ms at 44100 Hz
constexpr int32_t RING_SIZE = 512;
constexpr int64_t STALL_MICROSECONDS = 500000;

// The module and the chain that turns it into output frames: a linear resampler for playback
// rates other than the mixing rate, then channel gains and the output volume with its slide.
struct Decoder {
    openmpt_module* module;
    uint32_t handle;
    bool playing;
    bool ended; // the decoder returned its last frame
    uint32_t position;
    double step;  // source frames per output frame
    double phase; // position of the next output frame in source, from source[0]
    int32_t source_count;
    int16_t source[SOURCE_CAPACITY * 2];
    float gain_left, gain_right;
    int32_t volume_percent, pan;
    float volume; // output volume 0..1
    float slide_target, slide_per_frame;
    bool sliding;
    int64_t rendered; // output frames since init
};

// Written by the audio thread, read by the caller: from `frame` on, the position is `position`.
struct RingEntry {
    int64_t frame;
    uint32_t position;
};

MusicDeviceKind kind = MusicDeviceKind::none;
uint32_t mixing_rate = 44100; // the rate decoded and played at
uint32_t asked_rate = 44100;  // the caller's: playback rates are relative to it, whatever the output's
bool started = false;
uint32_t last_handle = 0;
Decoder decoder;
// Output frames at which the song ended and the volume slide reached its target (-1: not yet);
// written by whoever renders, read by the caller.
std::atomic<int64_t> end_frame{-1};
std::atomic<int64_t> slide_end_frame{-1};

// Nosound and capture: output frame n is heard at clock time base + n / rate.
int64_t base_microseconds = 0;
std::vector<int16_t> captured;

// Output through the backend's audio out.
AudioOut* output_device = nullptr;
std::mutex ring_mutex;
RingEntry ring[RING_SIZE];
int64_t ring_count = 0;
AudioClock heard_clock = AUDIO_CLOCK_NONE; // what the last callback told of the frames heard
int64_t heard_latest = -1;                 // the latest estimate given, which later ones never undercut
bool play_pending = false;

int64_t now_microseconds() {
    return static_cast<int64_t>(static_cast<__int128>(perf_counter()) * 1000000 / perf_frequency());
}

void decoder_set_gains() {
    float channel = decoder.volume_percent / 100.0f;
    decoder.gain_left = channel * (decoder.pan > 0 ? (100 - decoder.pan) / 100.0f : 1.0f);
    decoder.gain_right = channel * (decoder.pan < 0 ? (100 + decoder.pan) / 100.0f : 1.0f);
}

void decoder_reset() {
    if (decoder.module) openmpt_module_destroy(decoder.module);
    decoder = Decoder{};
    decoder.step = 1.0;
    decoder.volume_percent = 100;
    decoder.volume = 1.0f;
    decoder_set_gains();
}

uint32_t decoder_cursor() {
    uint32_t order = static_cast<uint32_t>(openmpt_module_get_current_order(decoder.module));
    uint32_t row = static_cast<uint32_t>(openmpt_module_get_current_row(decoder.module));
    return (order & 0xFFFF) | (row << 16);
}

// Makes source[0..needed) available as far as the module goes; notes when it has ended.
void decoder_fill_source(int32_t needed) {
    if (decoder.ended || needed <= decoder.source_count) return;
    size_t want = static_cast<size_t>(needed - decoder.source_count);
    size_t got = openmpt_module_read_interleaved_stereo(decoder.module, static_cast<int32_t>(mixing_rate),
                                                        want, decoder.source + 2 * decoder.source_count);
    decoder.source_count += static_cast<int32_t>(got);
    // The cursor after a short read may already point past the song; keep the last row heard.
    if (got == want)
        decoder.position = decoder_cursor();
    else
        decoder.ended = true;
}

int16_t clamp_sample(float value) {
    return static_cast<int16_t>(std::clamp(std::lrint(value), -32768L, 32767L));
}

// Renders up to BLOCK output frames; notes in end_frame the first frame after the song.
void decoder_render_block(int16_t* out, int32_t frames) {
    if (decoder.playing) {
        int32_t consumed = static_cast<int32_t>(decoder.phase);
        if (consumed > 0) {
            int32_t keep = std::max(decoder.source_count - consumed, 0);
            std::memmove(decoder.source, decoder.source + 2 * consumed, sizeof(int16_t) * 2 * keep);
            decoder.source_count = keep;
            decoder.phase -= consumed;
        }
        // A frame between two source frames needs both; one on a source frame needs only it,
        // so at the mixing rate the decoder reads exactly as far as the output has come.
        double last = decoder.phase + (frames - 1) * decoder.step;
        int32_t needed = static_cast<int32_t>(last) + (last > std::floor(last) ? 2 : 1);
        decoder_fill_source(needed);
    }
    // The loop works on copies of the decoder's fields: out might alias the source as far as the
    // compiler knows, so it would reload and store every field on every frame.
    const int16_t* source = decoder.source;
    const int32_t source_count = decoder.source_count;
    const bool ended = decoder.ended;
    const double step = decoder.step;
    const float gain_left = decoder.gain_left, gain_right = decoder.gain_right;
    const float slide_target = decoder.slide_target, slide_per_frame = decoder.slide_per_frame;
    bool playing = decoder.playing, sliding = decoder.sliding;
    double phase = decoder.phase;
    float volume = decoder.volume;
    for (int32_t i = 0; i < frames; ++i) {
        float left = 0.0f, right = 0.0f;
        if (playing) {
            int32_t index = static_cast<int32_t>(phase);
            float fraction = static_cast<float>(phase - index);
            if (index < source_count) {
                left = source[2 * index];
                right = source[2 * index + 1];
                if (fraction > 0.0f && index + 1 < source_count) {
                    left += (source[2 * index + 2] - left) * fraction;
                    right += (source[2 * index + 3] - right) * fraction;
                }
            } else if (ended) {
                playing = false;
                end_frame.store(decoder.rendered + i);
            }
            phase += step;
        }
        if (sliding) {
            float next = volume + slide_per_frame;
            bool reached = slide_per_frame < 0 ? next <= slide_target : next >= slide_target;
            volume = reached ? slide_target : next;
            if (reached) {
                sliding = false;
                slide_end_frame.store(decoder.rendered + i + 1);
            }
        }
        out[2 * i] = clamp_sample(left * gain_left * volume);
        out[2 * i + 1] = clamp_sample(right * gain_right * volume);
    }
    decoder.playing = playing;
    decoder.sliding = sliding;
    decoder.phase = phase;
    decoder.volume = volume;
    decoder.rendered += frames;
}

void ring_push(int64_t frame, uint32_t position) {
    ring[ring_count % RING_SIZE] = RingEntry{frame, position};
    ++ring_count;
}

// The audio thread: the only place that touches the module while the output runs.
void output_fill(int16_t* out, int32_t frames, void*) {
    int64_t now = now_microseconds();
    for (int32_t part = 0; part < frames; part += OUTPUT_BUFFER_FRAMES) {
        const int32_t count = std::min(OUTPUT_BUFFER_FRAMES, frames - part);
        RingEntry changes[OUTPUT_BUFFER_FRAMES / BLOCK + 2];
        int32_t change_count = 0;
        if (play_pending) {
            play_pending = false;
            changes[change_count++] = RingEntry{decoder.rendered, 0};
        }
        for (int32_t done = 0; done < count; done += BLOCK) {
            int32_t n = std::min(BLOCK, count - done);
            uint32_t before = decoder.position;
            decoder_render_block(out + 2 * (part + done), n);
            if (decoder.position != before && change_count < static_cast<int32_t>(std::size(changes)))
                changes[change_count++] = RingEntry{decoder.rendered - 1, decoder.position};
        }
        std::lock_guard<std::mutex> lock(ring_mutex);
        for (int32_t i = 0; i < change_count; ++i) ring_push(changes[i].frame, changes[i].position);
    }
    const int32_t latency = audio_out_latency_frames(output_device);
    std::lock_guard<std::mutex> lock(ring_mutex);
    audio_clock_note_fill(&heard_clock, decoder.rendered, latency, now);
}

// The frame being heard now, estimated from the last callback and the time since.
int64_t output_heard_frame() {
    std::lock_guard<std::mutex> lock(ring_mutex);
    int64_t frame = audio_clock_heard(heard_clock, now_microseconds(), static_cast<int32_t>(mixing_rate));
    if (frame < 0) return -1;
    // A callback that comes early must not move the estimate back: rows would repeat.
    heard_latest = std::max(heard_latest, frame);
    return heard_latest;
}

bool output_stalled() {
    std::lock_guard<std::mutex> lock(ring_mutex);
    return heard_clock.fill_us < 0 || now_microseconds() - heard_clock.fill_us > STALL_MICROSECONDS;
}

uint32_t output_position() {
    int64_t heard = output_heard_frame();
    std::lock_guard<std::mutex> lock(ring_mutex);
    int64_t oldest = std::max<int64_t>(ring_count - RING_SIZE, 0);
    for (int64_t i = ring_count - 1; i >= oldest; --i)
        if (ring[i % RING_SIZE].frame <= heard || i == oldest) return ring[i % RING_SIZE].position;
    return 0;
}

bool output_open() {
    if (clock_is_virtual()) return false;
    int32_t rate = static_cast<int32_t>(mixing_rate);
    output_device = audio_out_open(&rate, output_fill, nullptr);
    if (output_device) mixing_rate = static_cast<uint32_t>(std::clamp(rate, 8000, 192000));
    return output_device != nullptr;
}

// Runs f with the audio thread held off the decoder (no-op lock for the other devices).
template <typename F> auto with_decoder(F f) {
    if (kind == MusicDeviceKind::output) audio_out_lock(output_device);
    auto result = f();
    if (kind == MusicDeviceKind::output) audio_out_unlock(output_device);
    return result;
}

int64_t clock_frame() {
    int64_t elapsed = std::max<int64_t>(now_microseconds() - base_microseconds, 0);
    return static_cast<int64_t>(static_cast<__int128>(elapsed) * mixing_rate / 1000000);
}

// An output that never started or stopped for good leaves the music on the no-sound clock, which
// goes on from the frames already rendered, silent for the rest of the run.
void output_check_lost() {
    if (kind != MusicDeviceKind::output) return;
    if (with_decoder([] { return audio_out_latency_frames(output_device); }) != AUDIO_LOST) return;
    audio_out_close(output_device);
    output_device = nullptr;
    kind = MusicDeviceKind::nosound;
    base_microseconds = now_microseconds() - decoder.rendered * 1000000 / mixing_rate;
    play_pending = false;
}

} // namespace

uint32_t music_device_version() {
    return MUSIC_DEVICE_VERSION;
}

bool music_device_init(int32_t device, uint32_t rate) {
    if (kind != MusicDeviceKind::none) music_device_free();
    if (device != MUSIC_DEVICE_DEFAULT && device != MUSIC_DEVICE_NOSOUND) return false;
    if (rate < 8000 || rate > 192000) return false;
    mixing_rate = rate;
    asked_rate = rate;
    decoder_reset();
    captured.clear();
    started = false;
    play_pending = false;
    ring_count = 0;
    heard_clock = AUDIO_CLOCK_NONE;
    heard_latest = -1;
    end_frame.store(-1);
    slide_end_frame.store(-1);
    if (device == MUSIC_DEVICE_DEFAULT && clock_is_virtual()) {
        // Capture: frame 0 is virtual time 0, so the audio lines up with the frames presented.
        kind = MusicDeviceKind::capture;
        base_microseconds = 0;
        captured.assign(static_cast<size_t>(clock_frame()) * 2, 0);
        decoder.rendered = clock_frame();
        return true;
    }
    if (device == MUSIC_DEVICE_DEFAULT) {
        if (!output_open()) return false;
        kind = MusicDeviceKind::output;
        return true;
    }
    kind = MusicDeviceKind::nosound;
    base_microseconds = now_microseconds();
    return true;
}

MusicDeviceKind music_device_kind() {
    return kind;
}

void music_device_update() {
    if (kind != MusicDeviceKind::nosound && kind != MusicDeviceKind::capture) return;
    int64_t target = clock_frame();
    int16_t scratch[BLOCK * 2];
    while (decoder.rendered < target) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(BLOCK, target - decoder.rendered));
        int16_t* out = scratch;
        if (kind == MusicDeviceKind::capture) {
            size_t at = captured.size();
            captured.resize(at + 2 * static_cast<size_t>(n));
            out = captured.data() + at;
        }
        decoder_render_block(out, n);
    }
}

uint32_t music_device_load(const uint8_t* data, int32_t size, uint32_t flags) {
    if (kind == MusicDeviceKind::none || !data || size <= 0) return 0;
    int error = 0;
    const char* message = nullptr;
    // Stop at the song's end instead of fading; no dither, so that two runs give the same audio.
    const openmpt_module_initial_ctl controls[] = {
        {"play.at_end", "stop"}, {"dither", "0"}, {nullptr, nullptr}};
    openmpt_module* module =
        openmpt_module_create_from_memory2(data, static_cast<size_t>(size), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_store, nullptr, &error, &message, controls);
    if (!module) {
        const char* reason = message ? message : openmpt_error_string(error);
        std::fprintf(stderr, "music: %s\n", reason ? reason : "the module cannot be read");
        openmpt_free_string(reason);
        return 0;
    }
    openmpt_free_string(message);
    openmpt_module_select_subsong(module, 0);
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    (flags & MUSIC_INTERPOLATE) ? 4 : 1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (flags & MUSIC_RAMP) ? -1 : 0);
    if (kind == MusicDeviceKind::capture) {
        // Room for the whole song and a fade at once: growing the buffer as frames come copies it
        // again and again. Up to 20 minutes; a longer song grows past that as before.
        const double seconds = openmpt_module_get_duration_seconds(module);
        const double kept = seconds > 0.0 ? std::min(seconds, 1200.0) + 10.0 : 10.0;
        captured.reserve(captured.size() + 2 * size_t(kept * mixing_rate));
    }
    music_device_update();
    openmpt_module* old = with_decoder([&] {
        openmpt_module* previous = decoder.module;
        decoder.module = module;
        decoder.handle = ++last_handle;
        decoder.playing = false;
        decoder.ended = false;
        decoder.position = 0;
        end_frame.store(-1);
        return previous;
    });
    if (old) openmpt_module_destroy(old);
    return last_handle;
}

bool music_device_start() {
    if (kind == MusicDeviceKind::none) return false;
    music_device_update();
    if (kind == MusicDeviceKind::output) audio_out_start(output_device);
    started = true;
    return true;
}

bool music_device_play(uint32_t handle) {
    if (kind == MusicDeviceKind::none || handle == 0 || handle != decoder.handle) return false;
    music_device_update();
    with_decoder([&] {
        openmpt_module_set_position_order_row(decoder.module, 0, 0);
        decoder.playing = true;
        decoder.ended = false;
        decoder.position = 0;
        decoder.phase = 0.0;
        decoder.source_count = 0;
        play_pending = true;
        end_frame.store(-1);
        return 0;
    });
    return true;
}

uint32_t music_device_position(uint32_t handle) {
    if (kind == MusicDeviceKind::none || handle == 0 || handle != decoder.handle) return 0;
    output_check_lost();
    if (kind == MusicDeviceKind::output) return output_position();
    music_device_update();
    return decoder.position;
}

bool music_device_set_attributes(uint32_t handle, int32_t rate, int32_t volume, int32_t pan) {
    if (kind == MusicDeviceKind::none || handle == 0 || handle != decoder.handle) return false;
    music_device_update();
    return with_decoder([&] {
        if (rate != MUSIC_KEEP_RATE)
            decoder.step = std::clamp(static_cast<double>(rate) / asked_rate, 100.0 / asked_rate, MAX_STEP);
        if (volume != MUSIC_KEEP_VOLUME) decoder.volume_percent = std::clamp(volume, 0, 100);
        if (pan != MUSIC_KEEP_PAN) decoder.pan = std::clamp(pan, -100, 100);
        decoder_set_gains();
        return true;
    });
}

bool music_device_slide_volume(int32_t volume, int32_t step, int32_t step_ms) {
    if (kind == MusicDeviceKind::none) return false;
    music_device_update();
    float target = std::clamp(volume, 0, 100) / 100.0f;
    float per_frame = std::max(step, 1) / 100.0f / (std::max(step_ms, 1) * mixing_rate / 1000.0f);
    slide_end_frame.store(-1);
    with_decoder([&] {
        decoder.slide_target = target;
        decoder.slide_per_frame = target < decoder.volume ? -per_frame : per_frame;
        decoder.sliding = started && target != decoder.volume;
        if (!decoder.sliding) decoder.volume = target;
        return 0;
    });
    return true;
}

bool music_device_is_sliding() {
    if (kind == MusicDeviceKind::none) return false;
    output_check_lost();
    if (kind == MusicDeviceKind::output) {
        // Sliding until the end of the slide is heard; a device that stopped calling back
        // (lost sound server) has nothing left to slide.
        if (output_stalled()) return false;
        int64_t done = slide_end_frame.load();
        bool rendering = with_decoder([] { return decoder.sliding; });
        return rendering || (done >= 0 && output_heard_frame() < done);
    }
    music_device_update();
    return decoder.sliding;
}

bool music_device_finished(uint32_t handle) {
    if (kind == MusicDeviceKind::none || handle == 0 || handle != decoder.handle) return false;
    output_check_lost();
    int64_t end = end_frame.load();
    if (kind == MusicDeviceKind::output) return end >= 0 && output_heard_frame() >= end;
    music_device_update();
    return end >= 0;
}

void music_device_free() {
    if (kind == MusicDeviceKind::none) return;
    music_device_update();
    if (kind == MusicDeviceKind::output) {
        audio_out_close(output_device);
        output_device = nullptr;
    }
    decoder_reset();
    kind = MusicDeviceKind::none;
    started = false;
}

const int16_t* music_device_audio(int64_t* frames) {
    music_device_update();
    *frames = static_cast<int64_t>(captured.size() / 2);
    return captured.empty() ? nullptr : captured.data();
}

bool music_device_write_wav(std::FILE* file) {
    int64_t frames = 0;
    const int16_t* samples = music_device_audio(&frames);
    uint64_t data_bytes = static_cast<uint64_t>(frames) * 4;
    if (data_bytes > WAVE_DATA_LIMIT) {
        errno = EFBIG;
        return false;
    }
    uint8_t header[WAVE_HEADER_BYTES];
    wave_header_write(header, 2, mixing_rate, static_cast<uint32_t>(data_bytes));
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    uint8_t chunk[4096];
    for (int64_t i = 0; ok && i < frames * 2;) {
        const size_t count = static_cast<size_t>(std::min<int64_t>(sizeof chunk / 2, frames * 2 - i));
        wave_samples_write(samples + i, count, chunk);
        ok = std::fwrite(chunk, 2, count, file) == count;
        i += static_cast<int64_t>(count);
    }
    return ok && std::fflush(file) == 0;
}

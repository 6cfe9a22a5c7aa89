// The headless backend: a screen in memory whose modes, formats and failures tests can set.
#include "platform/headless.h"
#include "platform/audio_clock.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/platform_internal.h"
#include "platform/session.h"
#include "platform/system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// One display depth: whether a mode of that bit count is accepted, and the pixel format it then
// reports.
struct ModeRule {
    int32_t bit_count;
    bool accepted;
    PixelFormat format;
};

// Frames per audio block, read from the environment. Unset gives 0, which opens no output. Text
// that is not a number reads as 0 through atoi. Any value is clamped to 0..65536.
int32_t audio_block_asked() {
    const char* text = std::getenv(HEADLESS_AUDIO_VARIABLE);
    return text ? std::clamp(std::atoi(text), 0, 1 << 16) : 0;
}

// Everything the tests set and the backend records. headless_reset puts it back to these defaults.
struct HeadlessState {
    int32_t desktop_width = 1024, desktop_height = 768;
    PixelFormat desktop_format = FORMAT_RGB32;
    std::vector<ModeRule> modes;
    // With 0 no mode is refused for being small.
    int32_t smallest_width = 0, smallest_height = 0;
    int32_t pitch_padding = 0;
    bool locks_fail = false;
    bool windows_fail = false;
    std::vector<Surface*> surfaces;
    HeadlessScreen screen{};
    // Owns the pixels that screen.bits points at. Each present replaces them.
    std::vector<uint8_t> screen_copy;
    std::string shell_open;
    int32_t audio_block = audio_block_asked();
    int32_t audio_rate = 0; // the output's own rate; 0 plays at the rate asked
};

HeadlessState state;
// Kept outside HeadlessState so that the output's thread reads it atomically, and so that reset
// clears it separately.
std::atomic<bool> audio_stopped{false}; // read by the output's thread

std::vector<ModeRule> default_modes() {
    return {{8, true, FORMAT_PAL8},
            {15, true, FORMAT_RGB555},
            {16, true, FORMAT_RGB565},
            {24, true, FORMAT_RGB24},
            {32, true, FORMAT_RGB32}};
}

} // namespace

void headless_reset() {
    // The tracked surfaces outlive the reset, so surfaces still alive can still be marked lost and
    // untracked.
    std::vector<Surface*> surfaces = std::move(state.surfaces);
    state = HeadlessState{};
    state.surfaces = std::move(surfaces);
    audio_stopped = false;
    // HeadlessState starts with an empty list, so the five defaults are filled in here.
    state.modes = default_modes();
}

void headless_set_desktop(int32_t width, int32_t height, const PixelFormat& format) {
    state.desktop_width = width;
    state.desktop_height = height;
    state.desktop_format = format;
}

// Replaces the rule for that bit count, or appends a new one. An empty list first takes the
// defaults, so setting one depth leaves the others accepted.
void headless_set_mode(int32_t bit_count, bool accepted, const PixelFormat& format) {
    if (state.modes.empty()) state.modes = default_modes();
    for (ModeRule& rule : state.modes) {
        if (rule.bit_count == bit_count) {
            rule = {bit_count, accepted, format};
            return;
        }
    }
    state.modes.push_back({bit_count, accepted, format});
}

// Rebuilds all five depths from screen_mode_accepted for a screen of that many bits, dropping any
// rules set before.
void headless_set_screen_bits(int32_t bits) {
    state.modes.clear();
    for (int32_t bit_count : {8, 15, 16, 24, 32}) {
        PixelFormat format{};
        const bool accepted = screen_mode_accepted(bits, bit_count, &format);
        state.modes.push_back({bit_count, accepted, format});
    }
}

void headless_set_smallest_mode(int32_t width, int32_t height) {
    state.smallest_width = width;
    state.smallest_height = height;
}

void headless_set_pitch_padding(int32_t bytes) {
    // A negative padding is taken as none.
    state.pitch_padding = std::max(0, bytes);
}

void headless_fail_locks(bool fail) {
    state.locks_fail = fail;
}

void headless_fail_windows(bool fail) {
    state.windows_fail = fail;
}

// Only surfaces registered through headless_track_surface are marked.
void headless_lose_surfaces() {
    for (Surface* surface : state.surfaces) surface_mark_lost(surface);
}

// A copy of the record whose bits point into screen_copy. They stay valid only until the next
// present or reset.
HeadlessScreen headless_screen() {
    return state.screen;
}

const char* headless_last_shell_open() {
    return state.shell_open.c_str();
}

int32_t headless_window_count() {
    return int32_t(windows_all().size());
}

void headless_set_audio_block(int32_t frames) {
    state.audio_block = std::max(frames, 0);
}

void headless_set_audio_rate(int32_t rate) {
    state.audio_rate = std::max(rate, 0);
}

void headless_stop_audio() {
    audio_stopped = true;
}

namespace {

// src_rect is in pixels of whole. For example, with pitch 2560, 4-byte pixels, left 10 and top 2,
// bits move 2*2560 + 10*4 = 5160 bytes.
void headless_present(Window*, const ScreenImage& whole, const Rect& src_rect, const Rect* dst, bool flip) {
    ScreenImage image = whole;
    image.bits +=
        size_t(src_rect.top) * size_t(whole.pitch) + size_t(src_rect.left) * pixel_format_bytes(whole.format);
    image.width = src_rect.right - src_rect.left;
    image.height = src_rect.bottom - src_rect.top;
    // Keep a copy: the surface may be released or flipped before the test reads the screen.
    const size_t row = size_t(image.width) * size_t(pixel_format_bytes(image.format));
    state.screen_copy.resize(row * size_t(image.height));
    // Packed source rows take one copy; padded rows are copied one by one, skipping the padding.
    if (size_t(image.pitch) == row)
        std::copy_n(image.bits, row * size_t(image.height), state.screen_copy.begin());
    else
        for (int32_t y = 0; y < image.height; ++y)
            std::copy_n(image.bits + size_t(y) * image.pitch, row, state.screen_copy.begin() + y * row);
    state.screen.bits = state.screen_copy.data();
    state.screen.width = image.width;
    state.screen.height = image.height;
    // The recorded pitch is the packed row, not the source's pitch.
    state.screen.pitch = int32_t(row);
    state.screen.format = image.format;
    // Flips and blits are counted apart. Only a blit records its destination, and a null dst keeps
    // the last one.
    if (flip) {
        state.screen.flips++;
    } else {
        state.screen.blits++;
        if (dst) state.screen.last_blit_dst = *dst;
    }
}

bool headless_mode_accepted(int32_t width, int32_t height, int32_t bit_count, PixelFormat* format) {
    // Below the smallest size every depth is refused.
    if (width < state.smallest_width || height < state.smallest_height) return false;
    if (state.modes.empty()) state.modes = default_modes();
    for (const ModeRule& rule : state.modes) {
        // The first rule for that bit count decides, and it writes format even when it refuses. An
        // unknown bit count gives false and leaves format untouched.
        if (rule.bit_count == bit_count) {
            *format = rule.format;
            return rule.accepted;
        }
    }
    return false;
}

void headless_desktop(DisplayMode* mode) {
    *mode = {state.desktop_width, state.desktop_height, state.desktop_format};
}

// Adding appends without checking for duplicates. Removing erases every entry equal to surface.
void headless_track_surface(Surface* surface, bool add) {
    if (add)
        state.surfaces.push_back(surface);
    else
        std::erase(state.surfaces, surface);
}

// The sound output: a block is heard right after the one before it, the first one block after the
// start, and each is asked of the fill as the one before it starts playing. So frame n is heard
// block + n frames after the start, and the output reports as played what its clock says.
struct HeadlessAudio {
    AudioFill fill;
    void* user;
    int32_t rate, block;
    // Two samples for each frame of one block.
    std::vector<int16_t> samples;
    std::mutex lock; // held by the fill and by audio_lock
    std::thread thread;
    // Set by start and cleared by close; the thread loops while it holds.
    std::atomic<bool> running;
    int64_t written; // frames asked of the fill, the block being filled included
    int64_t played;  // frames heard when the fill was last asked
};

HeadlessAudio* headless_audio(AudioOut* out) {
    return reinterpret_cast<HeadlessAudio*>(out);
}

// Runs on its own thread, waking for step k at start + k*block*1000000/rate microseconds. For
// example, with block 512 and rate 22050, steps 1 and 2 are due at 23219 and 46439 us.
void headless_audio_run(HeadlessAudio* audio) {
    const uint64_t start = monotonic_us();
    for (int64_t k = 0; audio->running.load(); ++k) {
        // On an absolute schedule, so that a late block is followed by an early one.
        const uint64_t due = start + uint64_t(k * audio->block * 1000000 / audio->rate);
        const uint64_t now = monotonic_us();
        if (due > now) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
        // The lock spans the counters and the fill, so whoever holds audio_lock sees written,
        // played and the samples from one whole step.
        std::lock_guard<std::mutex> hold(audio->lock);
        // After headless_stop_audio the thread still wakes but counts and fills nothing, so
        // latency stays where it was and lost reports true.
        if (audio_stopped) continue;
        audio->written += audio->block;
        // played is taken from the clock at the moment of asking, with written already counting
        // the block now being filled.
        audio->played = audio_played_by_clock(int64_t(start), int64_t(monotonic_us()), audio->rate,
                                              audio->block, audio->written, audio->block);
        // The filled samples are never played; the next fill overwrites them.
        audio->fill(audio->samples.data(), audio->block, audio->user);
    }
}

// A capture renders its music in virtual time itself, so it gets no output.
AudioOut* headless_audio_open(int32_t* rate, AudioFill fill, void* user) {
    // A nonempty capture variable means no output.
    const char* capture = std::getenv(CAPTURE_VARIABLE);
    if (state.audio_block <= 0 || *rate <= 0 || !fill || clock_is_virtual() || (capture && *capture))
        return nullptr;
    // A rate set by the test overrides the one asked, and the caller learns it through *rate.
    if (state.audio_rate > 0) *rate = state.audio_rate;
    HeadlessAudio* audio = new HeadlessAudio{};
    audio->fill = fill;
    audio->user = user;
    audio->rate = *rate;
    audio->block = state.audio_block;
    audio->samples.resize(size_t(audio->block) * 2);
    return reinterpret_cast<AudioOut*>(audio);
}

void headless_audio_start(AudioOut* out) {
    HeadlessAudio* audio = headless_audio(out);
    // exchange returns true when the thread is already running, so a second start does nothing.
    if (audio->running.exchange(true)) return;
    audio->thread = std::thread(headless_audio_run, audio);
}

int32_t headless_audio_latency(AudioOut* out) {
    const HeadlessAudio* audio = headless_audio(out);
    // Latency comes from written and played as the last fill left them.
    return audio_latency(audio->written, audio->played);
}

bool headless_audio_lost(AudioOut*) {
    return audio_stopped;
}

// Clearing running first lets the thread leave its loop at its next check. The join can wait out
// one block's sleep before the output is freed.
void headless_audio_close(AudioOut* out) {
    HeadlessAudio* audio = headless_audio(out);
    audio->running = false;
    if (audio->thread.joinable()) audio->thread.join();
    delete audio;
}

// The test hooks the headless backend offers: the pitch padding, whether locks fail, and the
// tracking of surfaces.
constexpr TestControlOps HEADLESS_TEST_CONTROLS = {
    .pitch_padding = [] { return state.pitch_padding; },
    .locks_fail = [] { return state.locks_fail; },
    .surface_track = headless_track_surface,
};

} // namespace

// Nothing is shown and nothing heard: windows, presents and the cursor live in the records only.
extern const Backend headless_backend = {
    .name = HEADLESS_BACKEND,
    .waits_anywhere = true,
    .screen_in_memory = true,
    .system = {
        .init =
            [](std::string*) {
                // Each init resets all headless state to the default desktop and modes.
                headless_reset();
                return true;
            },
        .shutdown = [] {},
        .clock_us = monotonic_us,
        .sleep_us = monotonic_sleep_us,
        .shell_open =
            [](const char* address) {
                // The address is only recorded, for headless_last_shell_open; nothing is opened.
                state.shell_open = address;
                return true;
            },
    },
    .video = {
        .window_open = [](Window*) { return !state.windows_fail; },
        .window_close = [](Window*) {},
        .window_sync = [](Window*) {},
        .window_set_full_screen = [](Window*, bool) {},
        .window_client_size =
            [](int32_t width, int32_t height, int32_t* client_w, int32_t* client_h) {
                *client_w = width;
                *client_h = height;
            },
        .desktop = headless_desktop,
        .mode_accepted = headless_mode_accepted,
        .present = headless_present,
        .set_vsync = [](bool) {},
        .set_square_pixels = [](bool) {},
        .message_box = [](const char*, const char*) {},
    },
    .input = {.pump_events = [] {}, .set_cursor_visible = [](bool) {}},
    .audio = {
        .open = headless_audio_open,
        .start = headless_audio_start,
        .lock = [](AudioOut* out) { headless_audio(out)->lock.lock(); },
        .unlock = [](AudioOut* out) { headless_audio(out)->lock.unlock(); },
        .latency_frames = headless_audio_latency,
        .lost = headless_audio_lost,
        .close = headless_audio_close,
    },
    .test_controls = &HEADLESS_TEST_CONTROLS,
};

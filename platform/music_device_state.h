// The music device's state: what its caller alone keeps, what the audio thread shares with the
// caller (each part behind the lock that guards it), and what each kind of device does its own way.
#pragma once

#include "platform/audio_clock.h"
#include "platform/audio_out.h"
#include "platform/music_device.h"
#include "platform/music_playback.h"
#include "platform/position_ring.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The playback the renderer advances: an output's audio thread for each fill, the caller for the
// other kinds. Reached only through music_render_hold, with the lock held.
struct MusicRender {
    std::mutex lock;
    Playback playback;
    bool play_pending; // a play the audio thread has yet to publish as order 0, row 0
};

// What the audio thread tells the caller of what is heard.
struct MusicHeard {
    std::mutex lock;
    PositionRing ring;
    AudioClock clock; // what the last fill told of the frames heard
    MusicFillWork work;
};

// What the audio thread's fills have yet to tell the caller (the audio thread's alone, under the
// render lock): held while the caller holds the heard lock.
struct MusicUntold {
    // A row lasts a tick at least (10 ms at the fastest tempo), so a fill of a twelfth of a second
    // holds a dozen changes at most: room for several fills told late.
    PositionChange changes[64];
    int32_t change_count;
    AudioClock clock = AUDIO_CLOCK_NONE;
    MusicFillWork work;
};

// Everything the audio thread may touch.
struct MusicShared {
    // Set while no output runs, so fixed for the audio thread.
    AudioOut* out;
    uint32_t rate; // the rate decoded and played at
    MusicRender render;
    MusicHeard heard;
    MusicUntold untold;
    // Whether the playback is rendering a volume slide, read without the render lock.
    std::atomic<bool> slide_rendering{false};
    // Output frames at which the song ended and the volume slide reached its target (-1: not yet).
    std::atomic<int64_t> song_end{-1};
    std::atomic<int64_t> slide_end{-1};
};

struct MusicDevice;

// What a kind of device does its own way, chosen when the device opens.
struct MusicKind {
    MusicDeviceKind kind;
    bool (*open)(MusicDevice* device); // false leaves the device closed
    void (*catch_up)(MusicDevice* device);
    void (*start)(MusicDevice* device);
    void (*expect_song)(MusicDevice* device, ModuleDecoder* decoder); // a module is about to be taken
    uint32_t (*position)(MusicDevice* device);                        // the position being heard
    bool (*finished)(MusicDevice* device);                            // the song's end has been heard
    bool (*sliding)(MusicDevice* device);                             // the volume slide is still being heard
    void (*close)(MusicDevice* device);
};

// The backend's sound output, whose audio thread renders; the caller follows what it hears.
extern const MusicKind MUSIC_OUTPUT;
// The module decoded up to the clock whenever it is asked about, on the caller's thread.
extern const MusicKind MUSIC_NOSOUND;
// Like MUSIC_NOSOUND on virtual time, keeping every sample rendered.
extern const MusicKind MUSIC_CAPTURE;

// The caller's side: the audio thread sees only `shared`.
struct MusicDevice {
    const MusicKind* kind; // nullptr: not open
    uint32_t asked_rate;   // the caller's: playback rates are relative to it, whatever the output's
    bool started;
    uint32_t handle;      // the loaded module's; 0 when none
    uint32_t last_handle; // handles are never reused
    int64_t base_us;      // nosound and capture: output frame n is heard at base_us + n / rate
    int64_t heard_latest; // output: the latest heard frame given, which later ones never undercut
    std::vector<int16_t> captured;
    MusicShared shared;
};

// Runs f(MusicRender&) with the render lock held: the audio thread is off the playback meanwhile.
template <typename F> auto music_render_hold(MusicShared* shared, F f) {
    std::lock_guard<std::mutex> hold(shared->render.lock);
    return f(shared->render);
}

// Renders a block of the playback (its lock held) and publishes what it ended.
void music_render_block(MusicShared* shared, MusicRender& render, int16_t* out, int32_t frames);

// The clock the heard frames are measured on (virtual time when the clock is virtual).
int64_t music_now_us();

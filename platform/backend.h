// The operations a backend provides: windows, the screen, presents, events, audio out and the
// clock. Each backend fills one table in its own file; platform_init chooses one table by name and
// the rest of the platform reaches the backend only through it. Nothing outside platform/ includes this.
#pragma once

#include "platform/platform_internal.h"

#include <cstdint>
#include <string>

struct AudioOut;

// Fills frames of interleaved stereo 16-bit samples; called on the audio thread (or, where there
// is none, from the present), never while the output is locked by audio_lock.
using AudioFill = void (*)(int16_t* samples, int32_t frames, void* user);

inline constexpr int32_t AUDIO_LOST = -1;

struct BackendOps {
    const char* name; // as TVKWIN_BACKEND names it

    // Starts and ends the backend; init says why it cannot start (no display).
    bool (*init)(std::string* error);
    void (*shutdown)();

    // Windows: open and close the backend's side of a window record, apply its rectangle, title
    // and visibility, and take or leave the whole screen.
    bool (*window_open)(Window* window);
    void (*window_close)(Window* window);
    void (*window_sync)(Window* window);
    void (*window_set_full_screen)(Window* window, bool on);
    // The client size a window opens at for a picture of width x height.
    void (*window_client_size)(int32_t width, int32_t height, int32_t* client_w, int32_t* client_h);

    // The screen: the desktop's mode, which modes it takes (and the format it then has), and the
    // test controls of surfaces (extra row bytes, refused locks, surfaces tracked for losing).
    void (*desktop)(DisplayMode* mode);
    bool (*mode_accepted)(int32_t width, int32_t height, int32_t bit_count, PixelFormat* format);
    int32_t (*pitch_padding)();
    bool (*locks_fail)();
    void (*surface_track)(Surface* surface, bool add);

    // Shows src_rect of the image in the window: onto dst (client coordinates) for a blit, or
    // (dst null, flip true) onto the whole screen of a full-screen mode.
    void (*present)(Window* window, const ScreenImage& image, const Rect& src_rect, const Rect* dst,
                    bool flip);
    void (*set_vsync)(bool on);
    void (*set_square_pixels)(bool on);

    // Events become window messages; the cursor; a message box (the text also always goes to
    // stderr, written by the caller); opening an address with the desktop's handler.
    void (*pump_events)();
    void (*set_cursor_visible)(bool visible);
    void (*message_box)(const char* text, const char* caption);
    bool (*shell_open)(const char* address);

    // Audio out: a stream of stereo 16-bit samples at *rate, pulled through fill. nullptr when
    // there is no output (the caller then plays silently). An output with a rate of its own (the
    // page's) opens at that one and says so in *rate. latency_frames, asked by the fill: the
    // frames handed through fill and not yet heard, the block being filled included
    // (audio_latency); or AUDIO_LOST once the output has stopped for good (it never started, or
    // stopped advancing): the caller then goes on without it.
    AudioOut* (*audio_open)(int32_t* rate, AudioFill fill, void* user);
    void (*audio_start)(AudioOut* out);
    void (*audio_lock)(AudioOut* out);
    void (*audio_unlock)(AudioOut* out);
    int32_t (*audio_latency_frames)(AudioOut* out);
    void (*audio_close)(AudioOut* out);

    // Real time in microseconds from an arbitrary start, and a sleep (where the page must yield
    // to the browser, the sleep is where it does).
    uint64_t (*clock_us)();
    void (*sleep_us)(uint64_t microseconds);
};

// The tables of the backends built into this program.
extern const BackendOps sdl2_backend;
extern const BackendOps headless_backend;
extern const BackendOps web_backend;

// The table chosen by platform_init.
const BackendOps& backend();

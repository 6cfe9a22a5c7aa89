// The operations a backend provides, in tables by subject: starting, the clock and the shell, the
// picture (windows, the screen, presents), input, sound out, and for a backend that tests drive,
// the controls of its surfaces.
// Each backend fills one Backend record in its own file and is declared and listed in
// backends.cpp; platform_init chooses a record by name, refuses one with an empty operation, and
// the rest of the platform reaches the backend only through it. Nothing outside platform/ and its
// tests includes this.
#pragma once

#include "platform/audio_out.h"
#include "platform/platform_internal.h"

#include <cstdint>
#include <span>
#include <string>

// Starting and ending the backend, its clock, and the desktop's handler of addresses.
struct SystemOps {
    // Starts and ends the backend; init says why it cannot start (no display).
    bool (*init)(std::string* error);
    void (*shutdown)();

    // Real time in microseconds from an arbitrary start, and a sleep (where the page must yield
    // to the browser, the sleep is where it does).
    uint64_t (*clock_us)();
    void (*sleep_us)(uint64_t microseconds);

    // Opens an address with the desktop's handler.
    bool (*shell_open)(const char* address);
};

struct VideoOps {
    // Windows: open and close the backend's side of a window record, apply its rectangle, title
    // and visibility, and take or leave the whole screen.
    bool (*window_open)(Window* window);
    void (*window_close)(Window* window);
    void (*window_sync)(Window* window);
    void (*window_set_full_screen)(Window* window, bool on);
    // The client size a window opens at for a picture of width x height.
    void (*window_client_size)(int32_t width, int32_t height, int32_t* client_w, int32_t* client_h);

    // The screen: the desktop's mode, and which modes it takes (and the format it then has).
    void (*desktop)(DisplayMode* mode);
    bool (*mode_accepted)(int32_t width, int32_t height, int32_t bit_count, PixelFormat* format);

    // Shows src_rect of the image in the window: onto dst (client coordinates) for a blit, or
    // (dst null, flip true) onto the whole screen of a full-screen mode.
    void (*present)(Window* window, const ScreenImage& image, const Rect& src_rect, const Rect* dst,
                    bool flip);
    void (*set_vsync)(bool on);
    void (*set_square_pixels)(bool on);

    // A message box (the text also always goes to stderr, written by the caller).
    void (*message_box)(const char* text, const char* caption);
};

struct InputOps {
    // Events become window messages.
    void (*pump_events)();
    void (*set_cursor_visible)(bool visible);
};

// Sound out, as audio_out.h describes each call.
struct AudioOps {
    AudioOut* (*open)(int32_t* rate, AudioFill fill, void* user);
    void (*start)(AudioOut* out);
    void (*lock)(AudioOut* out);
    void (*unlock)(AudioOut* out);
    int32_t (*latency_frames)(AudioOut* out);
    bool (*lost)(AudioOut* out);
    void (*close)(AudioOut* out);
};

// What a test makes of a backend's surfaces: extra row bytes, refused locks, surfaces tracked for
// losing. A backend without these has packed rows, locks that succeed and surfaces never lost.
struct TestControlOps {
    int32_t (*pitch_padding)();
    bool (*locks_fail)();
    void (*surface_track)(Surface* surface, bool add);
};

struct Backend {
    const char* name; // as TVKWIN_BACKEND names it
    // Whether a sleep may wait at any depth of calls (see platform_waits_anywhere).
    bool waits_anywhere;
    // Whether the screen stays in memory (headless_screen), seen by no one: a session hashes and
    // captures its frames there, and leaves the signals their own action when it captures none.
    bool screen_in_memory;

    SystemOps system;
    VideoOps video;
    InputOps input;
    AudioOps audio;
    const TestControlOps* test_controls; // nullptr outside the backend tests drive
};

// The backends built into this program, the usual one first (backends.cpp).
std::span<const Backend* const> backends_built();

// Whether the record fills every operation (those of its test controls too, when it has them);
// if not, error says which: "backend 'web': no video.present".
bool backend_complete(const Backend& backend, std::string* error);

// The record chosen by platform_init; before it, the one TVKWIN_BACKEND names (headless when it
// names none of ours).
const Backend& backend();

// Controls of the headless backend for tests: which modes the screen accepts, the formats it
// reports, surface pitches, failing locks, lost surfaces, the screen read back, and a sound output.
#pragma once

#include "platform/display_device.h"
#include "platform/window.h"

#include <cstdint>

// Back to the defaults: a 1024x768 desktop in 32-bit RGB, every mode of 8, 15, 16, 24 or
// 32 bits accepted (16 as 5-6-5, 15 as 5-5-5), rows packed, locks succeed, windows open, no
// shell requests, the sound output that HEADLESS_AUDIO_VARIABLE asks for.
void headless_reset();

void headless_set_desktop(int32_t width, int32_t height, const PixelFormat& format);

// Whether ddraw_set_display_mode accepts a bit count, and the format the screen then reports.
void headless_set_mode(int32_t bit_count, bool accepted, const PixelFormat& format);

// Sets the modes of every bit count to those of a screen of one depth, as TVKWIN_SCREEN_BITS does
// on SDL2: only that depth is accepted, and a 5-5-5 screen (15) takes 16-bit requests as well,
// reporting 5-5-5 masks.
void headless_set_screen_bits(int32_t bits);

// The screen refuses modes narrower or lower than this, whatever their depth (default 0 x 0).
void headless_set_smallest_mode(int32_t width, int32_t height);

// Extra bytes at the end of every surface row created from now on.
void headless_set_pitch_padding(int32_t bytes);

void headless_fail_locks(bool fail);

// Windows fail to open, as when the desktop refuses one.
void headless_fail_windows(bool fail);

// Marks every existing surface lost, as when another program took the screen.
void headless_lose_surfaces();

// What the screen shows: the primary after a flip, or the source of the last blit onto it.
struct HeadlessScreen {
    const uint8_t* bits; // nullptr before anything was shown
    int32_t width, height, pitch;
    PixelFormat format;
    int32_t flips, blits;
    Rect last_blit_dst;
};
HeadlessScreen headless_screen();

// The last address given to shell_open (empty when none).
const char* headless_last_shell_open();

// The number of windows that exist.
int32_t headless_window_count();

// A sound output that plays nothing, whose own thread pulls blocks of this many frames through
// the fill at the output's rate as a sound card would (a block is heard after the one before it).
// Unset or 0: no output, and the caller plays silently. Captures (virtual time) never get one.
inline constexpr const char* HEADLESS_AUDIO_VARIABLE = "TVKWIN_HEADLESS_AUDIO";
void headless_set_audio_block(int32_t frames);

// The sound output plays at this rate of its own, whatever the rate asked (0: the rate asked).
void headless_set_audio_rate(int32_t rate);

// The sound output stops for good: its thread pulls no more and it reports itself lost.
void headless_stop_audio();

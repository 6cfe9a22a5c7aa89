// The music device: plays one tracker module on the sound output, on no output in real time,
// or in virtual time for capture, and reports the position of the row being heard.
#pragma once

#include <cstdint>
#include <cstdio>

// The value music_device_version reports.
inline constexpr uint32_t MUSIC_DEVICE_VERSION = 0x00040000;

// Device numbers for music_device_init.
inline constexpr int32_t MUSIC_DEVICE_DEFAULT = -1; // the sound output (in virtual time: the virtual device)
inline constexpr int32_t MUSIC_DEVICE_NOSOUND = -2; // no output; the module still plays by the clock

// Flags for music_device_load.
inline constexpr uint32_t MUSIC_RAMP = 2;        // ramp volume changes to avoid clicks
inline constexpr uint32_t MUSIC_INTERPOLATE = 4; // interpolate samples (else nearest sample)

// Attribute values that keep the current setting.
inline constexpr int32_t MUSIC_KEEP_RATE = -1;
inline constexpr int32_t MUSIC_KEEP_VOLUME = -1;
inline constexpr int32_t MUSIC_KEEP_PAN = -101;

enum class MusicDeviceKind {
    none,    // not initialised, or freed
    output,  // the backend's sound output; its audio thread owns the module
    nosound, // no output: the module is decoded up to the clock whenever it is asked about
    capture, // like nosound, and keeps every rendered sample (virtual time)
};

uint32_t music_device_version();

// Initialises the device (MUSIC_DEVICE_DEFAULT or MUSIC_DEVICE_NOSOUND) at the given mixing rate.
// In real time the default device is the backend's sound output (the headless backend has one
// only when a test asks for it); in virtual time it is the capture device. False when the device cannot be
// opened (it stays uninitialised).
bool music_device_init(int32_t device, uint32_t rate);
MusicDeviceKind music_device_kind();

// Loads a module from memory; the data may be freed as soon as this returns. Returns a nonzero
// handle, or 0 when the data is not a module the decoder accepts (its message goes to stderr).
// A new load replaces the previous module.
uint32_t music_device_load(const uint8_t* data, int32_t size, uint32_t flags);

// Starts the output (silence until a module plays).
bool music_device_start();

// Plays the module from order 0, row 0.
bool music_device_play(uint32_t handle);

// The position of the row being heard: low 16 bits the order, high 16 bits the row. 0 for an
// unknown handle or before play.
uint32_t music_device_position(uint32_t handle);

// Playback rate in Hz (the music slows and drops in pitch below the mixing rate, 100..mixing
// rate x 4), channel volume 0..100 and pan -100 (left)..100 (right); MUSIC_KEEP_... keeps one.
bool music_device_set_attributes(uint32_t handle, int32_t rate, int32_t volume, int32_t pan);

// Slides the output volume (0..100) to volume, by step percent every step_ms milliseconds of
// audio. Immediate when the output has not started.
bool music_device_slide_volume(int32_t volume, int32_t step, int32_t step_ms);
bool music_device_is_sliding();

// Whether the module has been heard to its end (a jump back to a row already played ends it).
bool music_device_finished(uint32_t handle);

// The sound output's fills since init: how many, and the audio thread's work in them as a share of
// the time their frames play (the sum, for the mean, and the worst). No fills without an output.
struct MusicFillWork {
    int64_t fills;
    double share_sum;
    double worst_share;
};
MusicFillWork music_device_fill_work();

// Stops and releases everything; the captured audio stays until the next init.
void music_device_free();

// Nosound and capture devices: decodes up to the clock's present time. Every other call does
// this first, so the capture loop only calls it to have a frame's audio complete.
void music_device_update();

// The capture device's audio so far: interleaved stereo 16-bit at the mixing rate, sample
// frame 0 at virtual time 0. Frames in *frames; nullptr when nothing was captured.
const int16_t* music_device_audio(int64_t* frames);

// Writes the captured audio from virtual time from_us on as a RIFF WAVE file (PCM, stereo, 16-bit)
// into file, open for writing, and flushes it; the caller closes it. False when it cannot, with
// errno saying why.
bool music_device_write_wav(std::FILE* file, int64_t from_us = 0);

// The sound output of the backend the program chose: a stream of stereo 16-bit samples pulled
// through a fill. What the sound library and the music device play through.
#pragma once

#include <cstdint>

struct AudioOut;

// Fills frames of interleaved stereo 16-bit samples; called on the audio thread (or, where there
// is none, from the present), never while the output is locked by audio_out_lock.
using AudioFill = void (*)(int16_t* samples, int32_t frames, void* user);

// An output at *rate, pulled through fill; nullptr when there is none (the caller then plays
// silently). An output with a rate of its own (the page's) opens at that one and says so in *rate.
// Before platform_init (a library that only plays sound) the output of the backend TVKWIN_BACKEND
// names.
AudioOut* audio_out_open(int32_t* rate, AudioFill fill, void* user);
void audio_out_start(AudioOut* out);
// Holds the fill off while the caller changes what it reads.
void audio_out_lock(AudioOut* out);
void audio_out_unlock(AudioOut* out);
// Asked by the fill: the frames handed through fill and not yet heard, the block being filled
// included (audio_latency).
int32_t audio_out_latency_frames(AudioOut* out);
// Whether the output has stopped for good (it never started, or stopped advancing): the caller
// then goes on without it. Asked from any thread without the lock, which it never takes.
bool audio_out_lost(AudioOut* out);
void audio_out_close(AudioOut* out);

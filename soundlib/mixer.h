// The library's mixer: every open stream and the software channels that play them, summed into
// 16-bit stereo at the output rate. While an output runs, its audio thread renders the mixer and
// reads the channels, so what plays is changed and asked under the output's lock
// (soundlib/device.h). The tests and the fuzzer render it directly when no output pulls it (the
// headless backend).
#pragma once

#include "soundlib/wave.h"

#include <cstdint>

struct FsoundStream;

inline constexpr int32_t MIXER_CHANNELS_MAX = 256;

// Starts the mixer at rate output frames a second on channels channels (1 to MIXER_CHANNELS_MAX),
// with no stream.
void mixer_start(int32_t rate, int32_t channels);
// Frees every stream: nothing plays.
void mixer_close();
int32_t mixer_rate();
int32_t mixer_channels();

// A new stream over wave, which owns decoded (the frames of a compressed stream, or nullptr);
// nullptr, with decoded freed, when memory runs out.
FsoundStream* mixer_stream_add(const WaveInfo& wave, uint8_t* decoded);
// Whether stream is one of the open streams.
bool mixer_stream_known(const FsoundStream* stream);

// Plays stream from its start on channel, or on the first free one for -1; the channel, or -1
// when none is free.
int32_t mixer_play(int32_t channel, FsoundStream* stream);
// Whether stream plays on a channel.
bool mixer_playing(const FsoundStream* stream);
// Stops stream and rewinds it.
void mixer_stream_stop(FsoundStream* stream);

// Sums every playing stream into frames interleaved 16-bit stereo frames at the output rate,
// advancing the streams and freeing the channels of those that end.
void mixer_render(int16_t* out, int32_t frames);

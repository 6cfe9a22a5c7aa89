// The mixer's streams and channels, in one record.
#include "soundlib/mixer.h"

#include <cstdlib>
#include <cstring>

struct FsoundStream {
    WaveInfo wave;
    uint8_t* decoded;   // the frames of a compressed stream, which wave points into
    uint64_t position;  // in output frames, 32.32 steps of the stream's frames
    uint64_t step;      // stream frames per output frame, 32.32
    int32_t channel;    // -1 when not playing
    FsoundStream* next; // every open stream, for mixer_close
};

namespace {

struct Mixer {
    int32_t rate;
    int32_t channel_count;
    FsoundStream* playing[MIXER_CHANNELS_MAX];
    FsoundStream* streams;
};

Mixer mixer;

// One side of a frame as a 16-bit value; a mono stream gives its one sample to both sides.
int32_t sample_at(const WaveInfo& wave, size_t frame, int32_t side) {
    size_t index = frame * size_t(wave.channels) + (wave.channels == 2 ? side : 0);
    if (wave.bits == 16) {
        const uint8_t* p = wave.samples + index * 2;
        return int16_t(p[0] | p[1] << 8);
    }
    return (wave.samples[index] - 128) * 256;
}

} // namespace

void mixer_start(int32_t rate, int32_t channels) {
    mixer.rate = rate;
    mixer.channel_count = channels;
}

void mixer_close() {
    std::memset(mixer.playing, 0, sizeof mixer.playing);
    while (mixer.streams) {
        FsoundStream* next = mixer.streams->next;
        std::free(mixer.streams->decoded);
        std::free(mixer.streams);
        mixer.streams = next;
    }
}

int32_t mixer_rate() {
    return mixer.rate;
}

int32_t mixer_channels() {
    return mixer.channel_count;
}

FsoundStream* mixer_stream_add(const WaveInfo& wave, uint8_t* decoded) {
    // calloc, not new: behind its C calls the library answers a lack of memory with
    // FSOUND_ERR_MEMORY rather than ending its caller's process.
    FsoundStream* stream = static_cast<FsoundStream*>(std::calloc(1, sizeof(FsoundStream)));
    if (!stream) {
        std::free(decoded);
        return nullptr;
    }
    stream->wave = wave;
    stream->decoded = decoded;
    stream->step = (uint64_t(wave.rate) << 32) / uint64_t(mixer.rate);
    stream->channel = -1;
    stream->next = mixer.streams;
    mixer.streams = stream;
    return stream;
}

bool mixer_stream_known(const FsoundStream* stream) {
    for (const FsoundStream* s = mixer.streams; s; s = s->next)
        if (s == stream) return true;
    return false;
}

int32_t mixer_play(int32_t channel, FsoundStream* stream) {
    if (channel < 0)
        for (int32_t c = 0; c < mixer.channel_count && channel < 0; c++)
            channel = mixer.playing[c] ? channel : c;
    if (channel < 0) return -1;
    if (stream->channel >= 0) mixer.playing[stream->channel] = nullptr;
    // The stream that held a named channel no longer plays, so stopping it later leaves the
    // channel alone.
    if (mixer.playing[channel]) mixer.playing[channel]->channel = -1;
    mixer.playing[channel] = stream;
    stream->channel = channel;
    stream->position = 0;
    return channel;
}

bool mixer_playing(const FsoundStream* stream) {
    return stream->channel >= 0;
}

void mixer_stream_stop(FsoundStream* stream) {
    if (stream->channel >= 0) {
        mixer.playing[stream->channel] = nullptr;
        stream->channel = -1;
    }
    stream->position = 0;
}

void mixer_render(int16_t* out, int32_t frames) {
    for (int32_t i = 0; i < frames; i++) {
        int32_t left = 0;
        int32_t right = 0;
        for (int32_t c = 0; c < mixer.channel_count; c++) {
            FsoundStream* s = mixer.playing[c];
            if (!s) continue;
            size_t frame = size_t(s->position >> 32);
            if (frame >= s->wave.frames) {
                mixer.playing[c] = nullptr;
                s->channel = -1;
                continue;
            }
            left += sample_at(s->wave, frame, 0);
            right += sample_at(s->wave, frame, 1);
            s->position += s->step;
        }
        out[i * 2] = int16_t(left < -32768 ? -32768 : left > 32767 ? 32767 : left);
        out[i * 2 + 1] = int16_t(right < -32768 ? -32768 : right > 32767 ? 32767 : right);
    }
}

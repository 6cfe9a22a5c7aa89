// The sound library's working calls: output through SDL2 (or silent), WAVE streams from memory
// mixed on software channels.
#include "soundlib/fsound.h"

#include "platform/system.h"
#include "soundlib/wave.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

struct FsoundStream {
    WaveInfo wave;
    uint64_t position;  // in output frames, 32.32 steps of the stream's frames
    uint64_t step;      // stream frames per output frame, 32.32
    int32_t channel;    // -1 when not playing
    FsoundStream* next; // every open stream, for Close
};

static constexpr int32_t MAX_CHANNELS = 256;

static int32_t error_code;
static bool initialised;
static SDL_AudioDeviceID device;
static int32_t output_rate;
static int32_t channel_count;
static FsoundStream* playing[MAX_CHANNELS];
static FsoundStream* streams;

static void error_set(int32_t code) {
    error_code = code;
}

intptr_t fsound_unsupported() {
    error_set(FSOUND_ERR_UNSUPPORTED);
    return 0;
}

static int32_t sample_at(const WaveInfo& wave, size_t frame, int32_t side) {
    int32_t channel = wave.channels == 2 ? side : 0;
    if (wave.bits == 16) {
        const uint8_t* p = wave.samples + (frame * 2 + static_cast<size_t>(channel)) * 2;
        return static_cast<int16_t>(p[0] | p[1] << 8);
    }
    return (wave.samples[frame * static_cast<size_t>(wave.channels) + static_cast<size_t>(channel)] - 128) << 8;
}

// The audio thread: sums every playing stream into interleaved 16-bit stereo.
static void mix(void*, Uint8* stream, int length) {
    int32_t frames = length / 4;
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (int32_t i = 0; i < frames; i++) {
        int32_t left = 0;
        int32_t right = 0;
        for (int32_t c = 0; c < channel_count; c++) {
            FsoundStream* s = playing[c];
            if (!s) {
                continue;
            }
            size_t frame = static_cast<size_t>(s->position >> 32);
            if (frame >= s->wave.frames) {
                playing[c] = nullptr;
                s->channel = -1;
                continue;
            }
            left += sample_at(s->wave, frame, 0);
            right += sample_at(s->wave, frame, 1);
            s->position += s->step;
        }
        out[i * 2] = static_cast<int16_t>(left < -32768 ? -32768 : left > 32767 ? 32767 : left);
        out[i * 2 + 1] = static_cast<int16_t>(right < -32768 ? -32768 : right > 32767 ? 32767 : right);
    }
}

static void device_open(int32_t rate) {
    const char* backend = getenv(BACKEND_VARIABLE);
    if (backend && strcmp(backend, "headless") == 0) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = mix;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device, 0);
}

static void device_lock() {
    if (device) {
        SDL_LockAudioDevice(device);
    }
}

static void device_unlock() {
    if (device) {
        SDL_UnlockAudioDevice(device);
    }
}

int8_t FSOUND_Init__12(int32_t rate, int32_t channels, uint32_t) {
    if (initialised || rate < 8000 || rate > 192000 || channels < 1 || channels > MAX_CHANNELS) {
        error_set(FSOUND_ERR_INVALID_PARAM);
        return 0;
    }
    output_rate = rate;
    channel_count = channels;
    device_open(rate);
    initialised = true;
    error_set(FSOUND_ERR_NONE);
    return 1;
}

void FSOUND_Close__0() {
    if (!initialised) {
        return;
    }
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device = 0;
    }
    memset(playing, 0, sizeof playing);
    while (streams) {
        FsoundStream* next = streams->next;
        free(streams);
        streams = next;
    }
    initialised = false;
}

int32_t FSOUND_GetError__0() {
    return error_code;
}

FsoundStream* FSOUND_Stream_Open__16(const char* data, uint32_t mode, int32_t offset, int32_t length) {
    if (!initialised) {
        error_set(FSOUND_ERR_UNINITIALIZED);
        return nullptr;
    }
    if (!data || !(mode & FSOUND_LOADMEMORY) || offset < 0 || length <= offset) {
        error_set(FSOUND_ERR_INVALID_PARAM);
        return nullptr;
    }
    WaveInfo wave;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(data) + offset;
    if (wave_parse(block, static_cast<size_t>(length - offset), &wave)) {
        error_set(FSOUND_ERR_FILE_FORMAT);
        return nullptr;
    }
    FsoundStream* stream = static_cast<FsoundStream*>(calloc(1, sizeof(FsoundStream)));
    if (!stream) {
        error_set(FSOUND_ERR_MEMORY);
        return nullptr;
    }
    stream->wave = wave;
    stream->step = (static_cast<uint64_t>(wave.rate) << 32) / static_cast<uint64_t>(output_rate);
    stream->channel = -1;
    stream->next = streams;
    streams = stream;
    error_set(FSOUND_ERR_NONE);
    return stream;
}

// Whether a handle is one of the open streams.
static bool stream_known(const FsoundStream* stream) {
    for (const FsoundStream* s = streams; s; s = s->next) {
        if (s == stream) {
            return true;
        }
    }
    return false;
}

int32_t FSOUND_Stream_Play__8(int32_t channel, FsoundStream* stream) {
    if (!initialised) {
        error_set(FSOUND_ERR_UNINITIALIZED);
        return -1;
    }
    if (!stream_known(stream) || channel < FSOUND_FREE || channel >= channel_count) {
        error_set(FSOUND_ERR_INVALID_PARAM);
        return -1;
    }
    device_lock();
    if (channel == FSOUND_FREE) {
        for (int32_t c = 0; c < channel_count && channel < 0; c++) {
            channel = playing[c] ? channel : c;
        }
    }
    if (channel >= 0) {
        if (stream->channel >= 0) {
            playing[stream->channel] = nullptr;
        }
        playing[channel] = stream;
        stream->channel = channel;
        stream->position = 0;
    }
    device_unlock();
    error_set(channel >= 0 ? FSOUND_ERR_NONE : FSOUND_ERR_CHANNEL_ALLOC);
    return channel;
}

int8_t FSOUND_Stream_Stop__4(FsoundStream* stream) {
    if (!initialised || !stream_known(stream)) {
        error_set(initialised ? FSOUND_ERR_INVALID_PARAM : FSOUND_ERR_UNINITIALIZED);
        return 0;
    }
    device_lock();
    if (stream->channel >= 0) {
        playing[stream->channel] = nullptr;
        stream->channel = -1;
    }
    stream->position = 0;
    device_unlock();
    error_set(FSOUND_ERR_NONE);
    return 1;
}

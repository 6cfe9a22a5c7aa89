// The sound library's working calls: output through the platform's audio out (or silent), WAVE
// and Ogg Vorbis streams from memory mixed on software channels.
#include "soundlib/fsound.h"

#include "platform/audio_out.h"
#include "platform/capture_frames.h"
#include "platform/files.h"
#include "platform/session.h"
#include "platform/system.h"
#include "platform/wave_write.h"
#include "soundlib/mixer.h"
#include "soundlib/vorbis.h"
#include "soundlib/wave.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct FsoundStream {
    WaveInfo wave;
    uint8_t* decoded;   // the frames of a compressed stream, which wave points into
    uint64_t position;  // in output frames, 32.32 steps of the stream's frames
    uint64_t step;      // stream frames per output frame, 32.32
    int32_t channel;    // -1 when not playing
    FsoundStream* next; // every open stream, for Close
};

namespace {

constexpr int32_t MAX_CHANNELS = 256;

int32_t error_code;
bool initialised;
AudioOut* device;
int32_t output_rate;
int32_t channel_count;
FsoundStream* playing[MAX_CHANNELS];
FsoundStream* streams;

void error_set(int32_t code) {
    error_code = code;
}

} // namespace

void fsound_unsupported() {
    error_set(FSOUND_ERR_UNSUPPORTED);
}

namespace {

// One side of a frame as a 16-bit value; a mono stream gives its one sample to both sides.
int32_t sample_at(const WaveInfo& wave, size_t frame, int32_t side) {
    size_t index = frame * size_t(wave.channels) + (wave.channels == 2 ? side : 0);
    if (wave.bits == 16) {
        const uint8_t* p = wave.samples + index * 2;
        return int16_t(p[0] | p[1] << 8);
    }
    return (wave.samples[index] - 128) * 256;
}

// The audio thread: sums every playing stream into interleaved 16-bit stereo.
void mix(int16_t* out, int32_t frames, void*) {
    mixer_render(out, frames);
}

} // namespace

void mixer_render(int16_t* out, int32_t frames) {
    for (int32_t i = 0; i < frames; i++) {
        int32_t left = 0;
        int32_t right = 0;
        for (int32_t c = 0; c < channel_count; c++) {
            FsoundStream* s = playing[c];
            if (!s) continue;
            size_t frame = size_t(s->position >> 32);
            if (frame >= s->wave.frames) {
                playing[c] = nullptr;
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

namespace {

// In a capture, the music as heard: what the playing streams give from their start for as long
// as the frames written beside it last, as music.wav in the capture folder.
// A write that fails ends the process with status 1 after naming the file and the reason.
void capture_write() {
    const char* folder = getenv(CAPTURE_VARIABLE);
    const char* fps_text = getenv(FPS_VARIABLE);
    long fps = fps_text ? strtol(fps_text, nullptr, 10) : 0;
    if (!folder || !*folder || fps <= 0 || device) return;
    // The frames the session wrote say how long the music was heard.
    FrameWriter frames{&TGA_FRAMES};
    int64_t frames_shown = 0;
    for (;; frames_shown++) {
        frame_path_set(&frames, folder, uint64_t(frames_shown));
        if (!file_is_regular(frames.path.c_str())) break;
    }
    uint32_t heard = uint32_t(frames_shown * output_rate / fps);
    std::vector<int16_t> samples(size_t(heard) * 2);
    mix(samples.data(), int32_t(heard), nullptr);
    std::string path = std::string(folder) + "/music.wav";
    FILE* out = file_create_new(path.c_str());
    int error = !out ? errno : wave_file_write(out, samples.data(), heard, 2, output_rate) ? 0 : errno;
    if (out && fclose(out) != 0 && error == 0) error = errno;
    // A capture that lost its music has failed: the incomplete file goes (a name that was taken
    // stays as it was) and the run ends.
    if (error) {
        fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), strerror(error));
        if (out) file_remove(path.c_str());
        fflush(stdout);
        fflush(stderr);
        _Exit(1);
    }
}

// The platform's audio out of the backend the program chose; none (silence) when headless. The
// mixer runs at the output's rate, which an output with a rate of its own (the page's) sets.
void device_open(int32_t rate) {
    int32_t opened = rate;
    device = audio_out_open(&opened, mix, nullptr);
    if (device) {
        output_rate = opened;
        audio_out_start(device);
    }
}

void device_lock() {
    if (device) audio_out_lock(device);
}

void device_unlock() {
    if (device) audio_out_unlock(device);
}

} // namespace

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
    if (!initialised) return;
    if (device) {
        audio_out_close(device);
        device = nullptr;
    }
    memset(playing, 0, sizeof playing);
    while (streams) {
        FsoundStream* next = streams->next;
        free(streams->decoded);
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
    if (!data || !(mode & FSOUND_LOADMEMORY) || offset < 0 || length <= 0) {
        error_set(FSOUND_ERR_INVALID_PARAM);
        return nullptr;
    }
    WaveInfo wave;
    uint8_t* decoded = nullptr;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(data) + offset;
    const size_t size = size_t(length);
    if (vorbis_detected(block, size) ? vorbis_decode(block, size, &wave, &decoded) != nullptr
                                     : wave_parse(block, size, &wave) != nullptr) {
        error_set(FSOUND_ERR_FILE_FORMAT);
        return nullptr;
    }
    // calloc, not new: behind its C calls the library answers a lack of memory with
    // FSOUND_ERR_MEMORY rather than ending its caller's process.
    FsoundStream* stream = static_cast<FsoundStream*>(calloc(1, sizeof(FsoundStream)));
    if (!stream) {
        free(decoded);
        error_set(FSOUND_ERR_MEMORY);
        return nullptr;
    }
    stream->wave = wave;
    stream->decoded = decoded;
    stream->step = (uint64_t(wave.rate) << 32) / uint64_t(output_rate);
    stream->channel = -1;
    stream->next = streams;
    streams = stream;
    error_set(FSOUND_ERR_NONE);
    return stream;
}

namespace {

// Whether a handle is one of the open streams.
bool stream_known(const FsoundStream* stream) {
    for (const FsoundStream* s = streams; s; s = s->next)
        if (s == stream) return true;
    return false;
}

} // namespace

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
    if (channel == FSOUND_FREE)
        for (int32_t c = 0; c < channel_count && channel < 0; c++) channel = playing[c] ? channel : c;
    if (channel >= 0) {
        if (stream->channel >= 0) playing[stream->channel] = nullptr;
        // The stream that held a named channel no longer plays, so stopping it later leaves the
        // channel alone.
        if (playing[channel]) playing[channel]->channel = -1;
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
    // The audio thread frees the channel of a stream that ends, so the channel is read under the lock.
    device_lock();
    const bool was_playing = stream->channel >= 0;
    device_unlock();
    if (was_playing) capture_write();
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

// The sound library's six working C calls: each checks its arguments, sets the error the library
// reports, and acts on the mixer under the output's lock.
#include "soundlib/fsound.h"

#include "soundlib/capture_writer.h"
#include "soundlib/device.h"
#include "soundlib/mixer.h"
#include "soundlib/vorbis.h"
#include "soundlib/wave.h"

namespace {

int32_t error_code;
bool initialised;

void error_set(int32_t code) {
    error_code = code;
}

} // namespace

void fsound_unsupported() {
    error_set(FSOUND_ERR_UNSUPPORTED);
}

int8_t FSOUND_Init__12(int32_t rate, int32_t channels, uint32_t) {
    if (initialised || rate < 8000 || rate > 192000 || channels < 1 || channels > MIXER_CHANNELS_MAX) {
        error_set(FSOUND_ERR_INVALID_PARAM);
        return 0;
    }
    // The mixer runs at the output's rate, which an output with a rate of its own sets.
    int32_t output_rate = rate;
    sound_device_open(&output_rate);
    mixer_start(output_rate, channels);
    sound_device_start();
    initialised = true;
    error_set(FSOUND_ERR_NONE);
    return 1;
}

void FSOUND_Close__0() {
    if (!initialised) return;
    sound_device_close();
    mixer_close();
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
    // The audio thread reads the channels alone, never the list of streams.
    FsoundStream* stream = mixer_stream_add(wave, decoded);
    error_set(stream ? FSOUND_ERR_NONE : FSOUND_ERR_MEMORY);
    return stream;
}

int32_t FSOUND_Stream_Play__8(int32_t channel, FsoundStream* stream) {
    if (!initialised) {
        error_set(FSOUND_ERR_UNINITIALIZED);
        return -1;
    }
    if (!mixer_stream_known(stream) || channel < FSOUND_FREE || channel >= mixer_channels()) {
        error_set(FSOUND_ERR_INVALID_PARAM);
        return -1;
    }
    sound_device_lock();
    channel = mixer_play(channel, stream);
    sound_device_unlock();
    error_set(channel >= 0 ? FSOUND_ERR_NONE : FSOUND_ERR_CHANNEL_ALLOC);
    return channel;
}

int8_t FSOUND_Stream_Stop__4(FsoundStream* stream) {
    if (!initialised || !mixer_stream_known(stream)) {
        error_set(initialised ? FSOUND_ERR_INVALID_PARAM : FSOUND_ERR_UNINITIALIZED);
        return 0;
    }
    // The audio thread frees the channel of a stream that ends, so the channel is read under the lock.
    sound_device_lock();
    const bool was_playing = mixer_playing(stream);
    sound_device_unlock();
    // In a capture the music heard so far is written as the stream stops.
    if (was_playing) capture_music_write_ordered();
    sound_device_lock();
    mixer_stream_stop(stream);
    sound_device_unlock();
    error_set(FSOUND_ERR_NONE);
    return 1;
}

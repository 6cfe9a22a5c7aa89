// The output that pulls the mixer.
#include "soundlib/device.h"

#include "platform/audio_out.h"
#include "soundlib/mixer.h"

namespace {

AudioOut* device;

// The audio thread: sums every playing stream into interleaved 16-bit stereo.
void mix(int16_t* out, int32_t frames, void*) {
    mixer_render(out, frames);
}

} // namespace

bool sound_device_open(int32_t* rate) {
    int32_t opened = *rate;
    device = audio_out_open(&opened, mix, nullptr);
    if (device) *rate = opened;
    return device != nullptr;
}

void sound_device_start() {
    if (device) audio_out_start(device);
}

void sound_device_close() {
    if (device) audio_out_close(device);
    device = nullptr;
}

bool sound_device_running() {
    return device != nullptr;
}

void sound_device_lock() {
    if (device) audio_out_lock(device);
}

void sound_device_unlock() {
    if (device) audio_out_unlock(device);
}

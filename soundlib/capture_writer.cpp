// The ordered music: rendered whole from the mixer, written new, the answer given.
#include "soundlib/capture_writer.h"

#include "platform/capture_music.h"
#include "platform/wave_write.h"
#include "soundlib/device.h"
#include "soundlib/mixer.h"

#include <vector>

namespace {

struct Heard {
    std::vector<int16_t> samples;
    int64_t frames;
};

// Called back by music_file_write with the open file; the user pointer carries the Heard filled
// below, written as 2-channel WAVE at the mixer's rate.
bool heard_write(std::FILE* file, void* user) {
    const Heard& heard = *static_cast<const Heard*>(user);
    return wave_file_write(file, heard.samples.data(), heard.frames, 2, mixer_rate());
}

} // namespace

void capture_music_write_ordered() {
    MusicOrder order;
    if (sound_device_running() || !music_order_find(&order)) return;
    Heard heard;
    // Captured frames times mixer rate over frames a second, e.g. 300 frames at 30 fps and 44100
    // Hz give 441000 stereo frames.
    heard.frames = int64_t(uint32_t(order.frames * mixer_rate() / order.fps));
    // Two interleaved 16-bit samples a frame, left then right, as mixer_render writes them.
    heard.samples.resize(size_t(heard.frames) * 2);
    mixer_render(heard.samples.data(), int32_t(heard.frames));
    music_order_answer(music_file_write(order.path, heard_write, &heard));
}

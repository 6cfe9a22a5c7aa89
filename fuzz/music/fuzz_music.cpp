// Fuzzer: any bytes as a module on the capture device, played for a quarter of a second at two
// rates with a volume slide; the decoder may refuse them, nothing may crash.
#include "platform/clock.h"
#include "platform/music_device.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    clock_use_virtual(false);
    clock_use_virtual(true);
    music_device_init(MUSIC_DEVICE_DEFAULT, 44100);
    uint32_t handle = music_device_load(data, int32_t(size), MUSIC_RAMP | MUSIC_INTERPOLATE);
    music_device_start();
    music_device_play(handle);
    clock_advance(100000);
    music_device_position(handle);
    music_device_set_attributes(handle, 2500, MUSIC_KEEP_VOLUME, MUSIC_KEEP_PAN);
    music_device_slide_volume(0, 1, 1);
    clock_advance(150000);
    music_device_finished(handle);
    music_device_is_sliding();
    music_device_free();
    return 0;
}

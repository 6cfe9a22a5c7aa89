// The music and the show clock: the module plays on the music device, its position is read once
// per presented frame, and the show clock counts 4 a millisecond.
#include "player/runtime/music.h"

#include "platform/clock.h"
#include "platform/music_device.h"
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

uint32_t music_order;
uint32_t music_row;

namespace {

constexpr uint32_t MIXING_RATE = 44100;

uint32_t music_handle;
bool initialised;
bool song_finished; // refreshed with the position, so it too holds still during a frame
uint32_t clock_base;

} // namespace

void show_clock_start() {
    clock_base = clock_ms();
}

int32_t show_clock() {
    return int32_t(4u * (clock_ms() - clock_base));
}

void music_init() {
    // The device always reports this version; the message is the show's fixed wording and names no
    // file this tree ships.
    if (music_device_version() != 0x00040000) fatal_error("wrong BASS version (check bass.dll)\n");
    if (!music_device_init(MUSIC_DEVICE_DEFAULT, MIXING_RATE) &&
        !music_device_init(MUSIC_DEVICE_NOSOUND, MIXING_RATE))
        fatal_error("cannot initialize sounddevice, also tried nosound");
    initialised = true;
}

void music_load(const char* name) {
    if (!initialised) music_init();
    MemberFile file = member_open(name);
    music_handle = music_device_load(file.data, file.size, MUSIC_RAMP | MUSIC_INTERPOLATE);
    if (music_handle == 0) fatal_error("file not found: %s", name);
    member_close(&file);
    song_finished = false;
}

void music_play() {
    music_device_start();
    music_device_play(music_handle);
}

void music_poll_position() {
    uint32_t position = music_device_position(music_handle);
    music_order = position & 0xFFFF;
    music_row = position >> 16;
    song_finished = music_device_finished(music_handle);
}

void music_fade_out() {
    if (!initialised) return;
    // 53 steps from 44100 Hz down to 2500 Hz: the music slows and drops in pitch.
    for (int32_t rate = int32_t(MIXING_RATE); rate >= 2500; rate -= 800) {
        music_device_set_attributes(music_handle, rate, MUSIC_KEEP_VOLUME, MUSIC_KEEP_PAN);
        clock_sleep(10);
    }
    music_device_slide_volume(0, 1, 1);
    while (music_device_is_sliding()) clock_sleep(50);
    music_stop();
}

void music_stop() {
    if (!initialised) return;
    music_device_free();
    music_handle = 0;
    initialised = false;
}

bool music_finished() {
    return song_finished;
}

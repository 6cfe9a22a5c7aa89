// The plug-in's entry point: start-up, the show loop on the millisecond clock, teardown.
#include "part1/show.h"

#include "part1/carried.h"
#include "part1/clock.h"
#include "part1/display.h"
#include "part1/sound_binding.h"
#include "part1/pictures.h"
#include "platform/session.h"
#include "platform/system.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace part1 {

namespace {

constexpr size_t FRAME_PIXELS = size_t(FRAME_WIDTH) * FRAME_HEIGHT;

} // namespace

TimelineStep timeline_step(int32_t t) {
    if (t < 0) t = 0;
    if (t < 5000) return TimelineStep{Drawing::faded, 0, -1, uint32_t(255 - t * 255 / 5000)};
    if (t < 33000) {
        int32_t i = (t - 5000) / 2000;
        return TimelineStep{Drawing::crossfaded, i, i + 1, uint32_t((t - 5000) % 2000 * 255 / 2000)};
    }
    if (t < 35000) return TimelineStep{Drawing::faded, 14, -1, 0};
    if (t < 42000) return TimelineStep{Drawing::faded, 14, -1, uint32_t((t - 35000) * 255 / 7000)};
    if (t < SHOW_LENGTH_MS) return TimelineStep{Drawing::black, -1, -1, 0};
    return TimelineStep{Drawing::end, -1, -1, 0};
}

bool show_frame_draw(uint32_t* frame, int32_t t) {
    TimelineStep step = timeline_step(t);
    if (step.drawing == Drawing::faded)
        draw_faded(frame, FRAME_HEIGHT, *picture_slot(step.first), PICTURE_X, PICTURE_Y, step.amount);
    else if (step.drawing == Drawing::crossfaded)
        draw_crossfaded(frame, FRAME_HEIGHT, *picture_slot(step.first), *picture_slot(step.second), PICTURE_X,
                        PICTURE_Y, step.amount);
    return step.drawing != Drawing::end;
}

namespace {

bool pictures_load() {
    for (int32_t i = 0; i < PICTURE_COUNT; i++) {
        CarriedFile file = carried_picture(i);
        const char* why =
            file.data ? picture_load(picture_slot(i), file.data, file.size) : "record out of place";
        if (why) {
            char text[160];
            snprintf(text, sizeof text, "part1.dat: carried picture %d: %s\n", i, why);
            message_box(text, PLUGIN_TITLE);
            return false;
        }
    }
    return true;
}

} // namespace

} // namespace part1

using namespace part1;

void lag() {
    // Each call plays the show; the flag is still set when an earlier call closed its window.
    plugin_quit_reset();
    if (!session_begin()) {
        char text[512];
        snprintf(text, sizeof text, "part1.dat: %s\n", platform_error());
        message_box(text, PLUGIN_TITLE);
        process_exit(1);
    }
    // lag returns nothing, so a show that could not be played ends the run as failed itself.
    if (!pictures_load()) {
        session_end();
        process_exit(1);
    }
    PluginDisplay display{};
    int32_t opened = plugin_display_open(&display);

    // Without the sound library the show runs silent, and says why; a capture without its music
    // has failed, which is said once the frames are written.
    std::string unbound;
    SoundBinding* sound = opened ? sound_bind("part3.dat", &unbound) : nullptr;
    const char* capture = session_capture_folder();
    if (opened && !sound && !capture)
        fprintf(stderr, "part1.dat: the show plays silent: %s\n", unbound.c_str());
    void* stream = nullptr;
    if (sound) {
        CarriedFile music = carried_music();
        sound_entry<FsoundInit>(sound, SOUND_INIT)(44100, 32, 0);
        stream = sound_entry<FsoundStreamOpen>(sound, SOUND_STREAM_OPEN)(
            reinterpret_cast<const char*>(music.data), FSOUND_LOADMEMORY, 0, int32_t(music.size));
    }
    std::vector<uint32_t> frame(FRAME_PIXELS);
    // A display that could not be opened has shown its message.
    const bool failed = !opened;
    if (sound) sound_entry<FsoundStreamPlay>(sound, SOUND_STREAM_PLAY)(FSOUND_FREE, stream);
    int32_t start = clock_ms();

    while (!failed && !plugin_quit()) {
        plugin_display_poll(&display);
        memset(frame.data(), 0, FRAME_PIXELS * 4);
        int32_t t = int32_t(uint32_t(clock_ms()) - uint32_t(start));
        if (!show_frame_draw(frame.data(), t)) break;
        plugin_display_present(&display, frame.data());
    }
    session_frames_end();

    if (sound) {
        sound_entry<FsoundStreamStop>(sound, SOUND_STREAM_STOP)(stream);
        sound_entry<FsoundClose>(sound, SOUND_CLOSE)();
    }
    sound_unbind(sound);
    plugin_display_close(&display);
    const std::string captured = capture ? capture : "";
    const int status = session_end();
    if (failed) process_exit(1);
    if (!sound && !captured.empty())
        fprintf(
            stderr,
            "part1.dat: the capture in %s has its frames but no music.wav: the sound library did not load: "
            "%s\n",
            captured.c_str(), unbound.c_str());
    if (status) process_exit(status);
}

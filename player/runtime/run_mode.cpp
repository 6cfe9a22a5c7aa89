// Virtual time and capture: frames to a video through ffmpeg or to PNG files, the music to show.wav.
#include "player/runtime/run_mode.h"

#include "platform/capture_clock.h"
#include "platform/capture_hash.h"
#include "platform/capture_progress.h"
#include "platform/capture_session.h"
#include "platform/clock.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/scenes/stretch_positions.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The run mode's one record: how the show runs, the frame now shown and the capture.
struct RunMode {
    ShowRun settings;
    uint64_t frame_index = 0; // counted from 0
    int64_t first_shown = -1; // the first frame handed to the hashes and the capture
    CaptureSession capture;
};

RunMode mode;

// A capture that has ended (finished, failed or abandoned) counts no more frames.
bool capture_over() {
    return mode.settings.capture_dir && !mode.capture.taking_frames;
}

// The bar fills toward the show's last position.
void progress_print() {
    const double done = (double(music_order) * 64.0 + double(music_row)) /
                        (double(greeting_order) * 64.0 + double(greeting_end_row));
    capture_progress_print(done, music_order, music_row, mode.capture.frames_written);
}

// The music from the first frame shown: a show started at a later stretch heard nothing before it.
bool music_heard_write(std::FILE* file, void*) {
    const int64_t first = std::max<int64_t>(mode.first_shown, 0);
    return music_device_write_wav(file, first * 1000000 / mode.settings.fps);
}

} // namespace

void show_run_start(const ShowRun& settings) {
    ShowRun& run = mode.settings;
    run = settings;
    if (run.fps <= 0) run.fps = ShowRun{}.fps;
    if (run.capture_every <= 0) run.capture_every = ShowRun{}.capture_every;
    if (!run.virtual_time) return;
    clock_use_virtual(true);
    if (!run.capture_dir) return;
    const CaptureSettings capture = {.folder = run.capture_dir,
                                     .kind = &PLAYER_CAPTURE,
                                     .width = run.capture_width,
                                     .height = run.capture_height,
                                     .rate =
                                         std::to_string(run.fps) + "/" + std::to_string(run.capture_every)};
    std::string why;
    if (!capture_open(&mode.capture, capture, &why)) fatal_error("%s", why.c_str());
}

const ShowRun& show_run() {
    return mode.settings;
}

void capture_end_if_interrupted() {
    if (!capture_interrupted(&mode.capture)) return;
    // The capture ends at the last frame written: show.wav holds the music up to it.
    capture_finish();
    capture_interrupted_say(mode.capture);
    process_exit(130);
}

void show_hash_print(const uint32_t* pixels) {
    const ShowRun& run = mode.settings;
    if (!run.virtual_time || capture_over() || run.hash_every <= 0 || !pixels) return;
    if (mode.frame_index % uint64_t(run.hash_every) == 0)
        frame_hash_print(mode.frame_index, frame_hash(pixels, size_t(fb_width) * size_t(fb_height)));
}

void capture_frame(const uint32_t* pixels) {
    if (!mode.capture.taking_frames || !pixels) return;
    if (mode.first_shown < 0) mode.first_shown = int64_t(mode.frame_index);
    if (mode.frame_index % uint64_t(mode.settings.capture_every) != 0) return;
    if (!capture_frame_write(&mode.capture, pixels, fb_width, fb_height))
        fatal_error("%s", mode.capture.failure.c_str());
    progress_print();
}

void show_clock_step() {
    if (!mode.settings.virtual_time || capture_over()) return;
    frame_clock_step(int64_t(mode.frame_index), mode.settings.fps);
    mode.frame_index++;
}

void capture_finish() {
    if (!mode.capture.taking_frames) return;
    // Where the music ended, which may be past the last frame kept.
    progress_print();
    capture_progress_end();
    if (!capture_music_write(&mode.capture, music_heard_write, nullptr) || !capture_complete(&mode.capture))
        fatal_error("%s", mode.capture.failure.c_str());
}

void capture_abandon() {
    capture_discard(&mode.capture);
}

// Virtual time and capture: frames to a video through ffmpeg or to PNG files, the music to show.wav.
#include "player/runtime/run_mode.h"

#include "platform/capture_clock.h"
#include "platform/capture_frames.h"
#include "platform/capture_hash.h"
#include "platform/capture_interrupt.h"
#include "platform/capture_progress.h"
#include "platform/capture_video.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/scenes/stretch_positions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

ShowRun run;
uint64_t frame_index; // the frame now shown, counted from 0
uint64_t frames_written;
VideoProcess video; // ffmpeg, which takes the frames; none when frames go to PNG files
FrameWriter pictures = {.format = &PNG_FRAMES};
std::FILE* wav_file; // show.wav once written, handed to ffmpeg to join the video
bool finished;
bool folder_created; // the capture made its folder, so abandoning it removes the folder too

std::string capture_path(const char* name) {
    return std::string(run.capture_dir) + "/" + name;
}

// The bar fills toward the show's last position.
void progress_print() {
    const double done = (double(music_order) * 64.0 + double(music_row)) /
                        (double(greeting_order) * 64.0 + double(greeting_end_row));
    capture_progress_print(done, music_order, music_row, frames_written);
}

void file_close(std::FILE** file) {
    if (*file) std::fclose(*file);
    *file = nullptr;
}

// The first write that fails ends the run: the file it was writing is incomplete and goes when
// this run made it (a name that was taken stays as it was), the complete ones stay (ffmpeg closes
// the video it has), and a folder the capture made goes when nothing is left in it.
[[noreturn]] void capture_fail(const std::string& path, bool made, const char* reason) {
    finished = true;
    video_close(&video);
    file_close(&wav_file);
    if (made) file_remove(path.c_str());
    if (folder_created) folder_remove(run.capture_dir);
    capture_progress_end();
    fatal_error("cannot write %s: %s", path.c_str(), reason);
}

} // namespace

void show_run_start(const ShowRun& settings) {
    run = settings;
    if (run.fps <= 0) run.fps = ShowRun{}.fps;
    if (run.capture_every <= 0) run.capture_every = ShowRun{}.capture_every;
    if (!run.virtual_time) return;
    clock_use_virtual(true);
    if (!run.capture_dir) return;
    // Nothing is written before the folder is known to take the capture.
    std::string why;
    if (!capture_folder_ready(run.capture_dir, {"frame-", "show.", "video.mp4"}, &folder_created, &why)) {
        finished = true;
        fatal_error("%s", why.c_str());
    }
    // SIGINT and SIGTERM only raise a flag: the next frame finishes the capture.
    interrupts_catch(true);
    // Without ffmpeg the frames go to PNG files.
    const std::string rate = std::to_string(run.fps) + "/" + std::to_string(run.capture_every);
    if (int error = video_start(&video, run.capture_dir, SHOW_WIDTH, SHOW_HEIGHT, rate))
        capture_fail(video.path, false, std::strerror(error));
}

const ShowRun& show_run() {
    return run;
}

void capture_end_if_interrupted() {
    if (!run.virtual_time || !run.capture_dir || finished || !interrupt_caught()) return;
    interrupt_take();
    // The capture ends at the last frame written: show.wav holds the music up to it.
    capture_finish();
    capture_interrupted_exit(run.capture_dir, int64_t(frames_written));
}

void show_hash_print(const uint32_t* pixels) {
    if (!run.virtual_time || finished || run.hash_every <= 0 || !pixels) return;
    if (frame_index % uint64_t(run.hash_every) == 0)
        frame_hash_print(frame_index, frame_hash(pixels, size_t(fb_width) * size_t(fb_height)));
}

void capture_frame(const uint32_t* pixels) {
    if (!run.virtual_time || !run.capture_dir || finished || !pixels) return;
    if (frame_index % uint64_t(run.capture_every) != 0) return;
    if (video.encoder.input) {
        if (!video_frame_write(&video, pixels, size_t(fb_width) * size_t(fb_height)))
            capture_fail(video.path, true, std::strerror(errno));
    } else {
        frame_path_set(&pictures, run.capture_dir, frames_written);
        bool created = false;
        if (const char* why = frame_file_write(&pictures, pixels, fb_width, fb_height, &created))
            capture_fail(pictures.path, created, why);
    }
    frames_written++;
    if (frames_written % 30 == 1) progress_print();
}

void show_clock_step() {
    if (!run.virtual_time || finished) return;
    frame_clock_step(int64_t(frame_index), run.fps);
    frame_index++;
}

void capture_finish() {
    if (!run.virtual_time || !run.capture_dir || finished) return;
    finished = true;
    progress_print();
    capture_progress_end();
    const std::string wav = capture_path("show.wav");
    wav_file = file_create_new(wav.c_str());
    if (!wav_file) capture_fail(wav, false, std::strerror(errno));
    if (!music_device_write_wav(wav_file)) capture_fail(wav, true, std::strerror(errno));
    if (video.encoder.id) {
        if (!video_encoder_end(&video))
            capture_fail(video.path, true, "ffmpeg failed (its message is above)");
        const std::string show = capture_path("show.mp4");
        bool made = false;
        if (const char* why = video_join(&video, wav_file, show, &made)) capture_fail(show, made, why);
    }
    if (std::fclose(wav_file) != 0) {
        wav_file = nullptr;
        capture_fail(wav, true, std::strerror(errno));
    }
    wav_file = nullptr;
}

void capture_abandon() {
    if (!run.virtual_time || !run.capture_dir || finished) return;
    finished = true;
    capture_progress_end();
    // Before the end of the capture only frames or video.mp4 are written, and only those of this
    // run go.
    const bool video_made = video.video != nullptr;
    video_close(&video);
    if (video_made) file_remove(video.path.c_str());
    for (uint64_t i = 0; i < frames_written && !video_made; ++i) {
        frame_path_set(&pictures, run.capture_dir, i);
        file_remove(pictures.path.c_str());
    }
    if (folder_created) folder_remove(run.capture_dir);
}

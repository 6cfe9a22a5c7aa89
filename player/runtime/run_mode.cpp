// Virtual time and capture: frames to a video through ffmpeg or to PNG files, the music to show.wav.
#include "player/runtime/run_mode.h"

#include "platform/capture_interrupt.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/music_device.h"
#include "platform/process.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/scenes/stretch_positions.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

ShowRun run;
uint64_t frame_index;
uint64_t frames_written;
ChildProcess encoder;  // ffmpeg, whose input takes the frames; none when frames go to PNG files
std::FILE* video_file; // video.mp4, made by this program and handed to ffmpeg
std::FILE* wav_file;   // show.wav once written, handed to ffmpeg to join the video
std::vector<uint8_t> png_rows;
std::vector<uint8_t> png_packed;
bool finished;
bool progress_open;  // the progress line waits for its newline
bool folder_created; // the capture made its folder, so abandoning it removes the folder too

std::string capture_path(const char* name) {
    return std::string(run.capture_dir) + "/" + name;
}

// ffmpeg reads and writes only the files this program made and hands down: the n-th of them is its
// descriptor 3 + n. "file:" keeps a folder's name from ever being read as a protocol.
std::string handed_file(int n) {
    return "file:/dev/fd/" + std::to_string(3 + n);
}

// A command's arguments, one a word: none of those given here holds a space.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> split;
    for (size_t at = 0, end; at < line.size(); at = end + 1) {
        end = std::min(line.find(' ', at), line.size());
        if (end > at) split.push_back(line.substr(at, end - at));
    }
    return split;
}

void file_close(std::FILE** file) {
    if (*file) std::fclose(*file);
    *file = nullptr;
}

void store_be32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (24 - 8 * i));
}

bool png_chunk(std::FILE* file, const char* type, const uint8_t* data, uint32_t size) {
    uint8_t head[8], tail[4];
    store_be32(head, size);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32(crc, data, size); // a null buffer would restart the sum instead
    store_be32(tail, uint32_t(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

// A 320x200 RGB PNG: each row a filter byte 0 and the pixels as red, green, blue, in a new file
// (*created says whether it was made). Returns nullptr, or the reason it could not be written whole.
const char* png_write(const char* path, const uint32_t* pixels, bool* created) {
    const int32_t w = fb_width, h = fb_height;
    png_rows.resize(size_t(h) * (1 + 3 * size_t(w)));
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = &png_rows[size_t(y) * (1 + 3 * size_t(w))];
        row[0] = 0;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = pixels[y * w + x];
            row[1 + 3 * x] = uint8_t(p >> 16);
            row[2 + 3 * x] = uint8_t(p >> 8);
            row[3 + 3 * x] = uint8_t(p);
        }
    }
    uLongf packed_size = compressBound(uLong(png_rows.size()));
    png_packed.resize(packed_size);
    if (compress2(png_packed.data(), &packed_size, png_rows.data(), uLong(png_rows.size()), 6) != Z_OK)
        return "the pixels could not be compressed";
    std::FILE* file = file_create_new(path);
    *created = file != nullptr;
    if (!file) return std::strerror(errno);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    store_be32(header, uint32_t(w));
    store_be32(header + 4, uint32_t(h));
    const uint8_t layout[5] = {8, 2, 0, 0, 0}; // 8 bits, RGB, deflate, no filter choice, no interlace
    std::memcpy(header + 8, layout, 5);
    const bool written = std::fwrite(signature, 1, 8, file) == 8 && png_chunk(file, "IHDR", header, 13) &&
                         png_chunk(file, "IDAT", png_packed.data(), uint32_t(packed_size)) &&
                         png_chunk(file, "IEND", nullptr, 0);
    int error = written ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error ? std::strerror(error) : nullptr;
}

uint64_t frame_hash(const uint32_t* pixels) {
    uint64_t hash = 14695981039346656037ull;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pixels);
    for (size_t i = 0; i < size_t(fb_width) * size_t(fb_height) * 4; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

void progress_print() {
    // The bar fills toward the show's last position.
    const double done = (double(music_order) * 64.0 + double(music_row)) /
                        (double(greeting_order) * 64.0 + double(greeting_end_row));
    const int32_t filled = int32_t(std::min(1.0, done) * 30.0);
    std::fprintf(stderr, "\r[%.*s%.*s] order %2u row %2u  frames %llu", filled,
                 "##############################", 30 - filled, "..............................", music_order,
                 music_row, static_cast<unsigned long long>(frames_written));
    std::fflush(stderr);
    progress_open = true;
}

void progress_end() {
    if (progress_open) std::fputc('\n', stderr);
    progress_open = false;
}

// The first write that fails ends the run: the file it was writing is incomplete and goes when
// this run made it (a name that was taken stays as it was), the complete ones stay (ffmpeg closes
// the video it has), and a folder the capture made goes when nothing is left in it.
[[noreturn]] void capture_fail(const std::string& path, bool made, const char* reason) {
    finished = true;
    if (encoder.id) child_wait(&encoder);
    file_close(&video_file);
    file_close(&wav_file);
    if (made) std::remove(path.c_str());
    if (folder_created) folder_remove(run.capture_dir);
    progress_end();
    fatal_error("cannot write %s: %s", path.c_str(), reason);
}

// Starts ffmpeg on a new video.mp4 of this program's; when there is no ffmpeg to start, nothing
// is left behind and the frames go to PNG files.
void encoder_start() {
    const std::string path = capture_path("video.mp4");
    video_file = file_create_new(path.c_str());
    if (!video_file) capture_fail(path, false, std::strerror(errno));
    // Four times the size, each pixel a sharp block; shown with the aspect of a 4:3 screen.
    const std::string rate = std::to_string(run.fps) + "/" + std::to_string(run.capture_every);
    const std::vector<std::string> command =
        words("ffmpeg -nostdin -loglevel error -y -f rawvideo -pixel_format bgr0 -video_size 320x200 "
              "-framerate " +
              rate +
              " -i pipe:0 -vf scale=1280:800:flags=neighbor -aspect 4:3 -c:v libx264 "
              "-threads 1 -pix_fmt yuv420p -crf 14 -fflags +bitexact -flags:v +bitexact -map_metadata -1 "
              "-f mp4 " +
              handed_file(0));
    if (child_start(&encoder, command, true, {video_file}) && encoder.input) return;
    if (encoder.id) child_wait(&encoder);
    file_close(&video_file);
    std::remove(path.c_str());
}

// The music joins the pictures in show.mp4, a new file of this program's.
void video_join() {
    const std::string show = capture_path("show.mp4");
    std::FILE* show_file = file_create_new(show.c_str());
    if (!show_file) capture_fail(show, false, std::strerror(errno));
    const std::vector<std::string> command =
        words("ffmpeg -nostdin -loglevel error -y -i " + handed_file(0) + " -i " + handed_file(1) +
              " -c:v copy -c:a aac -b:a 192k -fflags +bitexact -map_metadata -1 -f mp4 " + handed_file(2));
    ChildProcess join;
    const bool joined =
        child_start(&join, command, false, {video_file, wav_file, show_file}) && child_wait(&join) == 0;
    std::fclose(show_file);
    if (!joined) capture_fail(show, true, "ffmpeg failed to join the video and show.wav");
    file_close(&video_file);
    std::remove(capture_path("video.mp4").c_str());
}

// Finishes the capture at the last frame shown: show.wav holds the music up to it.
[[noreturn]] void capture_interrupt() {
    capture_finish();
    capture_interrupted_exit(run.capture_dir, static_cast<int64_t>(frames_written));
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
    // SIGINT and SIGTERM only raise a flag: the next frame finishes the capture. A writer that dies
    // (ffmpeg) makes writes fail with EPIPE instead of ending the show.
    interrupts_catch(true);
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    encoder_start();
}

const ShowRun& show_run() {
    return run;
}

void capture_frame(const uint32_t* pixels) {
    if (!run.virtual_time || finished) return;
    if (run.capture_dir && interrupt_caught()) {
        interrupt_take();
        capture_interrupt();
    }
    const uint64_t before = frame_index * 1000000 / uint64_t(run.fps);
    if (run.hash_every > 0 && pixels && frame_index % uint64_t(run.hash_every) == 0)
        std::printf("frame %llu hash %016llx\n", static_cast<unsigned long long>(frame_index),
                    static_cast<unsigned long long>(frame_hash(pixels)));
    frame_index++;
    clock_advance(frame_index * 1000000 / uint64_t(run.fps) - before);
    if (!run.capture_dir || !pixels || (frame_index - 1) % uint64_t(run.capture_every) != 0) return;
    if (encoder.input) {
        const size_t count = size_t(fb_width) * size_t(fb_height);
        if (std::fwrite(pixels, sizeof(uint32_t), count, encoder.input) != count)
            capture_fail(capture_path("video.mp4"), true, std::strerror(errno));
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frames_written));
        const std::string path = capture_path(name);
        bool created = false;
        if (const char* why = png_write(path.c_str(), pixels, &created)) capture_fail(path, created, why);
    }
    frames_written++;
    if (frames_written % 30 == 1) progress_print();
}

void capture_finish() {
    if (!run.virtual_time || !run.capture_dir || finished) return;
    finished = true;
    progress_print();
    progress_end();
    const std::string wav = capture_path("show.wav");
    wav_file = file_create_new(wav.c_str());
    if (!wav_file) capture_fail(wav, false, std::strerror(errno));
    if (!music_device_write_wav(wav_file)) capture_fail(wav, true, std::strerror(errno));
    if (encoder.id) {
        if (child_wait(&encoder) != 0)
            capture_fail(capture_path("video.mp4"), true, "ffmpeg failed (its message is above)");
        video_join();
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
    progress_end();
    // Before the end of the capture only frames or video.mp4 are written, and only those of this
    // run go.
    const bool video_made = video_file != nullptr;
    if (encoder.id) child_wait(&encoder);
    file_close(&video_file);
    if (video_made) std::remove(capture_path("video.mp4").c_str());
    for (uint64_t i = 0; i < frames_written && !video_made; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(i));
        std::remove(capture_path(name).c_str());
    }
    if (folder_created) folder_remove(run.capture_dir);
}

// The capture session: its folder, frames, music and video, and the end of each.
#include "platform/capture_session.h"

#include "platform/capture_progress.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The player writes PNG frames or a video, with show.wav. The plug-in writes TGA frames and
// music.wav, and no video.
const CaptureKind PLAYER_CAPTURE = {.pictures = &PNG_FRAMES, .music = "show.wav", .video = true};
const CaptureKind PLUGIN_CAPTURE = {.pictures = &TGA_FRAMES, .music = "music.wav", .video = false};

namespace {

std::string capture_path(const CaptureSession& capture, const char* name) {
    return capture.folder + "/" + name;
}

// The first write that fails ends the capture; see capture_frame_write.
bool capture_fail(CaptureSession* capture, const std::string& path, bool made, const char* reason) {
    // Clearing taking_frames makes later frame, music and discard calls return at once. The
    // failure is recorded once, and nothing more is written.
    capture->taking_frames = false;
    capture->failed = true;
    capture->failure = "cannot write " + path + ": " + reason;
    video_close(&capture->video);
    // Only a file this run created is removed; a name that was already taken stays.
    if (made) file_remove(path.c_str());
    // Only a folder this capture made is handed to folder_remove; a folder that existed before is
    // left alone.
    if (capture->folder_created) folder_remove(capture->folder.c_str());
    capture_progress_end();
    return false;
}

// The frame as the window shows it at the capture's size: scaled sharply into the largest 4:3
// rectangle, centred between black bars, which stay as the first frame left them.
const uint32_t* frame_scaled(CaptureSession* capture, const uint32_t* pixels, int32_t width, int32_t height) {
    // The buffer is zeroed only once, and later frames write only into the centred rectangle, so
    // the bars stay black.
    if (capture->scaled.empty()) capture->scaled.assign(size_t(capture->width) * size_t(capture->height), 0);
    int32_t w, h;
    picture_fit(capture->width, capture->height, 4, 3, &w, &h);
    sharp_scale_prepare(&capture->scale, width, height, w, h);
    // For a 1920x1080 capture fitted to 1440x1080, the corner is (1920 - 1440) / 2 = 240 pixels in
    // on the top row.
    uint32_t* corner = capture->scaled.data() + size_t((capture->height - h) / 2) * size_t(capture->width) +
                       size_t((capture->width - w) / 2);
    // The destination stride is the full capture width in bytes, four a pixel, so each scaled row
    // lands between the bars.
    sharp_scale_run(&capture->scale, pixels, width, reinterpret_cast<uint8_t*>(corner), capture->width * 4);
    return capture->scaled.data();
}

} // namespace

bool capture_size_parse(const char* text, int32_t* width, int32_t* height) {
    // The text must start with a digit, and so must the height right after the x. This keeps
    // strtol from taking a sign or leading spaces, so "1440x-5" and " 1440x1080" fail.
    if (!text || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (*end != 'x' || end[1] < '0' || end[1] > '9') return false;
    const long h = std::strtol(end + 1, &end, 10);
    // *end must be the terminator, so trailing text such as "1440x1080p" is refused. The range
    // check also refuses values that strtol clamped on overflow.
    if (*end || w < CAPTURE_SIZE_MIN_W || w > CAPTURE_SIZE_MAX_W || h < CAPTURE_SIZE_MIN_H ||
        h > CAPTURE_SIZE_MAX_H)
        return false;
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

bool capture_folder_ready(const char* path, bool* created, std::string* why) {
    std::string reason;
    if (!folder_prepare(path, created, &reason)) {
        *why = std::string("cannot capture into \"") + (path ? path : "") + "\": " + reason;
        return false;
    }
    // A non-empty list names files of an earlier capture, and the refusal quotes them.
    const std::string earlier = folder_names_listed(path, CAPTURE_NAME_PREFIXES);
    if (earlier.empty()) return true;
    *why = std::string(path) + " already holds a capture (" + earlier + "); choose an empty folder";
    return false;
}

bool capture_open(CaptureSession* capture, const CaptureSettings& settings, std::string* why) {
    *capture = CaptureSession{};
    capture->kind = settings.kind;
    capture->folder = settings.folder;
    capture->width = settings.width;
    capture->height = settings.height;
    capture->pictures.format = settings.kind->pictures;
    // Nothing is written before the folder is known to take the capture.
    if (!capture_folder_ready(settings.folder, &capture->folder_created, why)) return false;
    // SIGINT and SIGTERM only raise a flag: the frame loop ends the capture.
    interrupts_catch(true);
    capture->taking_frames = true;
    // A kind without video is ready here and writes picture files.
    if (!settings.kind->video) return true;
    // Without ffmpeg the frames go to picture files.
    // 4:2:0 takes even sizes.
    const int32_t video_w = (capture->width ? capture->width : VIDEO_WIDTH) & ~1;
    const int32_t video_h = (capture->height ? capture->height : VIDEO_HEIGHT) & ~1;
    const int error = video_start(&capture->video, capture->folder, video_w, video_h, settings.rate);
    if (error == 0) {
        // Without an encoder input, the capture keeps the size it was given and writes picture
        // files. The even sizes are adopted only when frames go to the encoder.
        if (capture->video.encoder.input) {
            capture->width = video_w;
            capture->height = video_h;
        }
        return true;
    }
    // The failure is recorded and copied into why. made is false, so no file is removed here.
    capture_fail(capture, capture->video.path, false, std::strerror(error));
    *why = capture->failure;
    return false;
}

bool capture_frame_write(CaptureSession* capture, const uint32_t* pixels, int32_t width, int32_t height) {
    // Once the capture has ended, a frame is not written. The result is true if it ended normally
    // and false if it failed.
    if (!capture->taking_frames) return !capture->failed;
    if (capture->video.encoder.input) {
        VideoFrame* frame = &capture->video_frame;
        video_frame_make(frame, pixels, width, height, capture->width, capture->height);
        if (!video_frame_write(&capture->video, frame->planes.data(), frame->planes.size()))
            return capture_fail(capture, capture->video.path, true, std::strerror(errno));
    } else {
        // With sizes of 0, each frame is written unscaled at its own size.
        if (capture->width > 0 && capture->height > 0) {
            pixels = frame_scaled(capture, pixels, width, height);
            width = capture->width;
            height = capture->height;
        }
        // Frame files are numbered by frames_written from 0, which is how capture_discard finds
        // them again.
        frame_path_set(&capture->pictures, capture->folder, capture->frames_written);
        bool created = false;
        if (const char* why = frame_file_write(&capture->pictures, pixels, width, height, &created))
            return capture_fail(capture, capture->pictures.path, created, why);
    }
    // The count rises only after a complete write, so it is the number of whole frames.
    capture->frames_written++;
    return true;
}

bool capture_interrupted(CaptureSession* capture) {
    // The signal is taken only while frames are taken; otherwise it is left for the caller to see.
    if (!capture->taking_frames || !interrupt_caught()) return false;
    interrupt_take();
    return true;
}

void capture_interrupted_say(const CaptureSession& capture) {
    std::fprintf(stderr, "capture interrupted: %s holds %llu frames and the music up to the last of them\n",
                 capture.folder.c_str(), static_cast<unsigned long long>(capture.frames_written));
}

bool capture_music_write(CaptureSession* capture, MusicWrite write, void* user) {
    if (!capture->taking_frames) return !capture->failed;
    // From here capture_discard does nothing, so the finished frames are kept whatever happens
    // next.
    capture->taking_frames = false;
    const std::string path = capture_path(*capture, capture->kind->music);
    // made is false because music_file_write already removes an incomplete file it created.
    if (const char* why = music_file_write(path, write, user)) return capture_fail(capture, path, false, why);
    return true;
}

void capture_music_order(CaptureSession* capture, int64_t fps) {
    // The order carries frames_written, so the music ordered is as long as the frames kept.
    if (!capture->taking_frames) return;
    capture->taking_frames = false;
    music_order_place({int64_t(capture->frames_written), fps, capture_path(*capture, capture->kind->music)});
}

bool capture_music_ordered(CaptureSession* capture) {
    // An earlier failure keeps its own message.
    if (capture->failed) return false;
    std::string why;
    const MusicAnswer answer = music_order_answer_take(&why);
    if (answer == MusicAnswer::written) return true;
    // failure stays empty when the answer is none, which tells the caller that no library
    // answered.
    capture->failed = true;
    if (answer == MusicAnswer::failed)
        capture->failure = "cannot write " + capture_path(*capture, capture->kind->music) + ": " + why;
    return false;
}

bool capture_complete(CaptureSession* capture) {
    // Without a video encoder the frames are picture files, and nothing remains to do: the result
    // is true unless something failed.
    if (capture->failed || !capture->video.encoder.id) return !capture->failed;
    VideoProcess* video = &capture->video;
    if (!video_encoder_end(video))
        return capture_fail(capture, video->path, true, "ffmpeg failed (its message is above)");
    const std::string music = capture_path(*capture, capture->kind->music);
    // The music file must already exist, written by capture_music_write or by the library that
    // took the order.
    std::FILE* heard = file_open_read(music.c_str());
    if (!heard) return capture_fail(capture, music, false, std::strerror(errno));
    const std::string show = capture_path(*capture, "show.mp4");
    bool made = false;
    const char* why = video_join(video, heard, show, &made);
    // The music file is closed whatever the join returned.
    std::fclose(heard);
    return why ? capture_fail(capture, show, made, why) : true;
}

void capture_discard(CaptureSession* capture) {
    if (!capture->taking_frames) return;
    capture->taking_frames = false;
    capture_progress_end();
    // Before the end only frames or video.mp4 are written, and only those of this run go.
    const bool video_made = capture->video.video != nullptr;
    video_close(&capture->video);
    if (video_made) file_remove(capture->video.path.c_str());
    // The names are rebuilt from 0 to frames_written - 1, the same ones capture_frame_write used.
    for (uint64_t i = 0; i < capture->frames_written && !video_made; ++i) {
        frame_path_set(&capture->pictures, capture->folder, i);
        file_remove(capture->pictures.path.c_str());
    }
    if (capture->folder_created) folder_remove(capture->folder.c_str());
}

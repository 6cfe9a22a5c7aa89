// One capture for both programs: the folder, checked before anything is written; the frames, as
// picture files or through ffmpeg as a video; the music file; the signals that end it early; and
// what a failure removes. The player and the plug-in differ only in their CaptureKind.
#pragma once

#include "platform/capture_frames.h"
#include "platform/capture_music.h"
#include "platform/capture_video.h"
#include "platform/sharp_scale.h"
#include "platform/video_frame.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// What a program's capture writes into its folder.
struct CaptureKind {
    const FrameFormat* pictures; // the frames as picture files, when no video is made
    const char* music;           // the music as heard, a 16-bit stereo WAVE file
    bool video;                  // the frames to video.mp4 through ffmpeg when it starts, joined with
                                 // the music into show.mp4 at the end
};

// The player's: frame-000000.png... (or show.mp4) and show.wav.
extern const CaptureKind PLAYER_CAPTURE;
// The plug-in's: frame00000.tga... and music.wav, which its sound library writes.
extern const CaptureKind PLUGIN_CAPTURE;

// Every name a capture of either program writes begins with one of these: a folder that holds
// such a file is refused, so that two captures never mix.
inline constexpr std::initializer_list<const char*> CAPTURE_NAME_PREFIXES = {"frame", "music.wav", "show.",
                                                                             "video.mp4"};

// The sizes a capture's frames may be given ("WxH"), and the video's when none is: 4:3 with square
// pixels in the 1080 lines a video site shows without scaling again.
inline constexpr int32_t CAPTURE_SIZE_MIN_W = 320, CAPTURE_SIZE_MIN_H = 200;
inline constexpr int32_t CAPTURE_SIZE_MAX_W = 3840, CAPTURE_SIZE_MAX_H = 2880;
inline constexpr int32_t VIDEO_WIDTH = 1440, VIDEO_HEIGHT = 1080;

// Reads "WxH" (as 1440x1080) within the sizes above; false for anything else.
bool capture_size_parse(const char* text, int32_t* width, int32_t* height);

// What a capture is opened with.
struct CaptureSettings {
    const char* folder;
    const CaptureKind* kind;
    int32_t width, height; // of every frame written: the picture as the window shows it, 4:3 and
                           // sharply scaled, black bars around it; 0 for VIDEO_WIDTH x VIDEO_HEIGHT in a
                           // video (whose sizes are made even) and each frame at its own size in
                           // picture files
    std::string rate;      // frames a second of the video, a fraction ("60/1")
};

struct CaptureSession {
    const CaptureKind* kind = nullptr;
    std::string folder;
    int32_t width = 0, height = 0; // of every frame written; 0 for each at its own size
    bool folder_created = false;   // the capture made its folder, so a failure may remove it
    bool taking_frames = false;    // open, and not yet finished, failed or discarded
    bool failed = false;
    std::string failure; // "cannot write NAME: REASON" once a write failed
    uint64_t frames_written = 0;
    FrameWriter pictures = {.format = nullptr};
    VideoProcess video;
    SharpScale scale = {};
    std::vector<uint32_t> scaled; // a picture file's frame at the capture's size, its bars black
    VideoFrame video_frame;       // the video's
};

// The folder made ready for a capture: folder_prepare (platform/system.h), then no file of an
// earlier capture in it. False with a sentence that names the folder and says why.
bool capture_folder_ready(const char* path, bool* created, std::string* why);

// Opens the capture: the folder made ready, SIGINT and SIGTERM caught (interrupts_catch), and the
// video started when the kind makes one and ffmpeg runs (the picture files otherwise). False with
// why; nothing is left behind but a folder made before.
bool capture_open(CaptureSession* capture, const CaptureSettings& settings, std::string* why);

// Writes one frame of width x height pixels 0x00RRGGBB, scaled to the capture's size. False once a
// write fails: the file it was writing goes when this run made it (a name that was taken stays
// as it was), the complete ones stay (ffmpeg closes the video it has), a folder the capture made
// goes when nothing is left in it, and failure says which file and why.
bool capture_frame_write(CaptureSession* capture, const uint32_t* pixels, int32_t width, int32_t height);

// Whether SIGINT or SIGTERM came while frames are taken; once seen, the frame loop ends the
// capture itself (interrupt_take).
bool capture_interrupted(CaptureSession* capture);
// Says what an interrupted capture holds: its frames and the music up to the last of them.
void capture_interrupted_say(const CaptureSession& capture);

// The frames are over: writes the kind's music file through write. False as for a frame.
bool capture_music_write(CaptureSession* capture, MusicWrite write, void* user);
// The frames are over, and the music, as long as the frames written, is another library's to
// write: the order for it is placed (capture_music.h).
void capture_music_order(CaptureSession* capture, int64_t fps);
// Whether the order was carried out. False with failure set when the library could not write the
// file, and with failure empty when no library answered at all (none was loaded).
bool capture_music_ordered(CaptureSession* capture);

// Ends the capture once its music is written: joins the video and the music into show.mp4 when the
// frames went to a video. False as for a frame.
bool capture_complete(CaptureSession* capture);

// A run that failed for another reason leaves no capture: removes every frame written, or the
// video, and the folder when the capture made it. Does nothing once frames are no longer taken.
void capture_discard(CaptureSession* capture);

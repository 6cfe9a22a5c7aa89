// A capture's video, made by ffmpeg: the frames piped to it as they are shown become video.mp4,
// which is then joined with the music into show.mp4. ffmpeg reads and writes only files this
// program made and hands down to it.
#pragma once

#include "platform/process.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct VideoProcess {
    ChildProcess encoder;       // ffmpeg, whose input takes the frames; no id when none runs
    std::FILE* video = nullptr; // video.mp4, made here and handed to ffmpeg
    std::string path;           // its name
};

// Makes folder/video.mp4 new and starts ffmpeg encoding raw width x height frames (4:2:0 planes of
// BT.709 in the limited range, platform/video_frame.h) into it at rate frames a second (a fraction, "60/1").
// 0 with encoder.input set when it runs; 0 with nothing left behind when there is no ffmpeg to start; else
// the errno that kept video.mp4 from being made.
int video_start(VideoProcess* video, const std::string& folder, int32_t width, int32_t height,
                const std::string& rate);

// Hands one frame of size bytes to the encoder; false with errno set when it would not take it.
bool video_frame_write(VideoProcess* video, const uint8_t* planes, size_t size);

// Closes the encoder's input and waits for it to finish video.mp4: false when it failed.
bool video_encoder_end(VideoProcess* video);

// Joins video.mp4 and the music (music, a WAVE file open for reading) into show, a new file of
// this program's, then closes and removes video.mp4. nullptr, or why it failed (*made says whether show was
// made).
const char* video_join(VideoProcess* video, std::FILE* music, const std::string& show, bool* made);

// Stops the encoder and closes video.mp4, which stays.
void video_close(VideoProcess* video);

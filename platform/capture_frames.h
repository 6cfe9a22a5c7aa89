// A capture's frames as picture files, each a new file in the capture folder, in a format of the
// program's: PNG for the player, 24-bit run-length TGA for the plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameWriter;

// A picture format: the name of frame N (a printf pattern of N) and the encoder that leaves a
// whole file's bytes in writer->bytes (nullptr, or why it could not). Each format lives in a unit
// of its own, so that a program links only the encoders it names.
struct FrameFormat {
    const char* name_pattern;
    const char* (*encode)(FrameWriter* writer, const uint32_t* pixels, int32_t width, int32_t height);
};

// frame-000000.png, frame-000001.png...: 8-bit RGB.
extern const FrameFormat PNG_FRAMES;
// frame00000.tga, frame00001.tga...: 24-bit run-length, top row first.
extern const FrameFormat TGA_FRAMES;

// What the writer keeps from one frame to the next, so that writing a frame allocates nothing
// once the first has been written.
struct FrameWriter {
    const FrameFormat* format;
    std::string path = {}; // the file of the frame written last
    std::vector<uint8_t> rgb = {}, rows = {}, bytes = {};
};

// Sets writer->path to the file of frame number in folder.
void frame_path_set(FrameWriter* writer, const std::string& folder, uint64_t number);

// Writes width x height pixels 0x00RRGGBB (rows top first) as the new file writer->path (*created
// says whether it was made; a name that was taken is never written). nullptr, or the reason it
// could not be written whole.
const char* frame_file_write(FrameWriter* writer, const uint32_t* pixels, int32_t width, int32_t height,
                             bool* created);

// Captured frames as PNG files.
#include "platform/capture_frames.h"
#include "platform/png_write.h"

#include <cinttypes>

namespace {

// The deflate level of captured frames: quick enough to keep up with the show.
constexpr int32_t PNG_LEVEL = 6;

const char* png_frame_encode(FrameWriter* writer, const uint32_t* pixels, int32_t width, int32_t height) {
    const size_t count = size_t(width) * size_t(height);
    writer->rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        writer->rgb[3 * i] = uint8_t(pixels[i] >> 16);
        writer->rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        writer->rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    if (!png_encode(writer->rgb.data(), width, height, PNG_LEVEL, &writer->rows, &writer->bytes))
        return "the pixels could not be compressed";
    return nullptr;
}

} // namespace

const FrameFormat PNG_FRAMES = {"frame-%06" PRIu64 ".png", png_frame_encode};

// Captured frames as 24-bit run-length TGA files, top row first.
#include "platform/capture_frames.h"

#include <cinttypes>

namespace {

// TGA stores each pixel as blue, green, red. With p as 0x00RRGGBB, the low byte is blue.
void pixel_append(std::vector<uint8_t>* out, uint32_t p) {
    out->insert(out->end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
}

// Appends one row as run-length packets: runs of 2 or more equal pixels, raw stretches between.
void row_pack(const uint32_t* row, int32_t width, std::vector<uint8_t>* out) {
    int32_t x = 0;
    while (x < width) {
        int32_t run = 1;
        while (x + run < width && run < 128 && row[x + run] == row[x]) run++;
        // A packet header's high bit marks a run, and its low 7 bits hold the count minus 1, so
        // one packet covers 1 to 128 pixels. For example, 5 equal pixels become 0x84 followed by
        // one pixel.
        if (run >= 2) {
            out->push_back(uint8_t(0x80 | (run - 1)));
            pixel_append(out, row[x]);
            x += run;
            continue;
        }
        // A raw stretch grows while the next pixel differs from the one after it, so it stops just
        // before a pair that can start a run. For example, A B C C gives raw 2 (A, B), then a run
        // of C C.
        int32_t raw = 1;
        while (x + raw < width && raw < 128 && (x + raw + 1 >= width || row[x + raw] != row[x + raw + 1]))
            raw++;
        out->push_back(uint8_t(raw - 1));
        for (int32_t i = 0; i < raw; i++) pixel_append(out, row[x + i]);
        x += raw;
    }
}

const char* tga_frame_encode(FrameWriter* writer, const uint32_t* pixels, int32_t width, int32_t height) {
    if (width > 0xFFFF || height > 0xFFFF) return "the picture is too large for a TGA file";
    // Type 10 is run-length true colour, 24 bits a pixel, and descriptor 0x20 puts the top row
    // first. Width and height are little-endian 16-bit values, hence the 0xFFFF limit.
    const uint8_t header[18] = {0,
                                0,
                                10,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                uint8_t(width),
                                uint8_t(width >> 8),
                                uint8_t(height),
                                uint8_t(height >> 8),
                                24,
                                0x20};
    writer->bytes.assign(header, header + 18);
    // Each row is packed on its own, so no packet crosses a row's end.
    for (int32_t y = 0; y < height; y++) row_pack(pixels + size_t(y) * size_t(width), width, &writer->bytes);
    return nullptr;
}

} // namespace

const FrameFormat TGA_FRAMES = {"frame%05" PRIu64 ".tga", tga_frame_encode};

// The pieces of a capture both programs share: the frame files in each format, the PNG encoder the
// icon tool shares, and the virtual clock's step from frame to frame.
#include "platform/capture_clock.h"
#include "platform/capture_frames.h"
#include "platform/clock.h"
#include "platform/png_write.h"
#include "tests/support/capture_frames.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Picture {
    const char* name;
    int32_t width, height;
    std::vector<uint32_t> pixels;
};

// Pictures that reach every kind of run-length packet and its bounds: one colour, no two
// neighbours alike, runs of 2, runs and raw stretches of 127 to 130 pixels, a single column.
std::vector<Picture> pictures() {
    std::vector<Picture> all;
    all.push_back({"one colour", 300, 3, std::vector<uint32_t>(900, 0x123456)});
    std::vector<uint32_t> distinct(300 * 2), pairs(64), column(5), edges, noisy(320 * 200);
    for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = uint32_t(i * 0x010203) & 0xFFFFFF;
    all.push_back({"no two alike", 300, 2, distinct});
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = uint32_t(i / 2 * 0x111111) & 0xFFFFFF;
    all.push_back({"runs of two", 64, 1, pairs});
    // Runs and raw stretches at the packet's bound of 128, one under and over, then a lone pixel.
    for (uint32_t n : {127u, 128u, 129u, 130u}) edges.insert(edges.end(), n, 0xFF0000 + n);
    for (uint32_t i = 0; i < 129; ++i) edges.push_back(i);
    edges.push_back(0xABCDEF);
    all.push_back({"bounds of a packet", int32_t(edges.size()), 1, edges});
    for (size_t i = 0; i < column.size(); ++i) column[i] = uint32_t(i % 2) * 0xFFFFFF;
    all.push_back({"one column", 1, 5, column});
    std::mt19937 random(7);
    for (uint32_t& p : noisy) p = random() % 4 == 0 ? random() & 0xFFFFFF : 0x808080;
    all.push_back({"a frame of noise on grey", 320, 200, noisy});
    return all;
}

// A frame written in each format and read back is the frame.
TEST(CaptureFrames, EachFormatHoldsThePixelsWritten) {
    TempDir folder;
    struct Format {
        const FrameFormat* format;
        std::vector<uint32_t> (*read)(const std::string&, int32_t*, int32_t*);
    };
    for (const Format& format : {Format{&PNG_FRAMES, png_pixels_read}, Format{&TGA_FRAMES, tga_frame_read}}) {
        FrameWriter writer = {.format = format.format};
        uint64_t number = 0;
        for (const Picture& picture : pictures()) {
            frame_path_set(&writer, folder.path.string(), number++);
            bool created = false;
            ASSERT_EQ(
                frame_file_write(&writer, picture.pixels.data(), picture.width, picture.height, &created),
                nullptr)
                << writer.path;
            EXPECT_TRUE(created);
            int32_t width = 0, height = 0;
            EXPECT_EQ(format.read(file_bytes(writer.path), &width, &height), picture.pixels)
                << picture.name << " in " << writer.path;
            EXPECT_EQ(width, picture.width) << picture.name;
            EXPECT_EQ(height, picture.height) << picture.name;
        }
    }
}

// The names both programs have always written, and a name that is taken stays as it was.
TEST(CaptureFrames, NamesAreNumberedAndNeverTakenOver) {
    TempDir folder;
    struct Case {
        const FrameFormat* format;
        uint64_t number;
        const char* name;
    };
    const uint32_t pixels[4] = {1, 2, 3, 4};
    for (const Case& c :
         {Case{&PNG_FRAMES, 0, "frame-000000.png"}, Case{&PNG_FRAMES, 1234567, "frame-1234567.png"},
          Case{&TGA_FRAMES, 7, "frame00007.tga"}, Case{&TGA_FRAMES, 123456, "frame123456.tga"}}) {
        FrameWriter writer = {.format = c.format};
        frame_path_set(&writer, "out", c.number);
        EXPECT_EQ(writer.path, std::string("out/") + c.name);
        frame_path_set(&writer, ".", c.number);
        std::FILE* taken = std::fopen(writer.path.c_str(), "wb");
        ASSERT_NE(taken, nullptr);
        std::fputs("earlier", taken);
        std::fclose(taken);
        bool created = true;
        EXPECT_NE(frame_file_write(&writer, pixels, 2, 2, &created), nullptr) << c.name;
        EXPECT_FALSE(created) << c.name;
        EXPECT_EQ(file_bytes(writer.path), "earlier") << c.name;
    }
}

// The encoder's file is whole and its pixels are those given, at any level; the level changes only
// how tightly the rows are packed.
TEST(PngWrite, EncodesThePixelsAtEveryLevel) {
    for (const Picture& picture : pictures())
        for (int32_t level : {0, 6, 9}) {
            std::vector<uint8_t> rgb, rows, png;
            for (uint32_t p : picture.pixels)
                rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            ASSERT_TRUE(png_encode(rgb.data(), picture.width, picture.height, level, &rows, &png));
            int32_t width = 0, height = 0;
            EXPECT_EQ(png_pixels_read(std::string(png.begin(), png.end()), &width, &height), picture.pixels)
                << picture.name << " at level " << level;
            EXPECT_EQ(width, picture.width);
            EXPECT_EQ(height, picture.height);
        }
}

// Each frame's start is whole microseconds from 0, so that however many frames pass the clock
// stands at exactly frames / fps, the steps differing by at most a microsecond.
TEST(CaptureClock, StepsNeverDriftFromFramesOverFps) {
    for (int64_t fps : {1, 3, 7, 24, 60, 61, 1000}) {
        clock_use_virtual(false);
        clock_use_virtual(true);
        int64_t shortest = INT64_MAX, longest = 0, start = 0;
        for (int64_t frame = 0; frame < 5000; ++frame) {
            const int64_t next = frame_clock_step(frame, fps);
            const int64_t now = perf_counter() * 1000000 / perf_frequency();
            ASSERT_EQ(next, now) << fps << " fps, frame " << frame;
            shortest = std::min(shortest, next - start);
            longest = std::max(longest, next - start);
            start = next;
        }
        EXPECT_EQ(start, int64_t{5000} * 1000000 / fps) << fps << " fps";
        EXPECT_LE(longest - shortest, 1) << fps << " fps";
    }
    clock_use_virtual(false);
}

} // namespace

// The Framebuffer converted into every screen format: one pixel, padded rows, formats that draw
// nothing, and the doubled modes inside their surface.
#include "player/runtime/pixel_convert.h"
#include "tests/support/pixel_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads two bytes as a little-endian 16-bit word, so the expected 5-6-5 and 5-5-5 values compare
// the same on any host; the bytes 0x08, 0xFC give 0xFC08.
uint16_t word_at(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Each PIXEL_BYTES entry gives a frame pixel, a depth and the bytes expected for it; depths above
// 16 take no layout, and 16 or less take 5-5-5 or 5-6-5 by the entry's flag. Converting a 1x1
// frame into eight bytes pre-filled with 0xCD, with a pitch of 8, shows exactly those bytes
// written and no more.
TEST(Convert, OnePixelInEveryFormat) {
    for (const PixelBytes& c : PIXEL_BYTES) {
        const PixelLayout layout = c.bits > 16 ? PixelLayout::none
                                   : c.rgb555  ? PixelLayout::rgb555
                                               : PixelLayout::rgb565;
        const int32_t format = c.bits;
        std::vector<uint8_t> surface(8, 0xCD);
        convert_frame(&c.pixel, 1, 1, format, layout, surface.data(), 8, 1, 1);
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(surface[i], c.bytes[i]) << "format " << format << " byte " << i;
        // The bytes after the pixel must keep the fill: a 24-bit pixel writes bytes 0 to 2 only,
        // so bytes 3 to 7 stay 0xCD.
        for (size_t i = c.bytes.size(); i < 8; ++i) EXPECT_EQ(surface[i], 0xCD) << "format " << format;
    }
}

TEST(Convert, RowsFollowAPitchWiderThanTheRowAndLeaveTheGapAlone) {
    const int32_t w = 16, h = 3;
    std::vector<uint32_t> frame(w * h);
    // Every pixel differs and no channel carries into the next: i = 15 gives 0x102030, and the
    // last, i = 47, gives 0x306090, so a shifted row or column shows as a wrong byte.
    for (int32_t i = 0; i < w * h; ++i) frame[i] = 0x00010203u * uint32_t(i + 1);
    for (int32_t format : {32, 24, 16}) {
        const int32_t bytes = format == 32 ? 4 : format == 24 ? 3 : 2;
        // With 3 bytes a pixel the pitch is 16 * 3 + 7 = 55, so a row of 48 bytes leaves 7 bytes
        // of gap.
        const int32_t pitch = w * bytes + 7; // odd, so rows are not aligned either
        std::vector<uint8_t> surface(size_t(pitch) * h, 0xCD);
        convert_frame(frame.data(), w, h, format, PixelLayout::rgb565, surface.data(), pitch, w, h);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = &surface[size_t(y) * pitch + size_t(x) * bytes];
                const uint32_t v = frame[y * w + x];
                if (format == 16) {
                    const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
                    // The top 5, 6 and 5 bits of red, green and blue: 0x102030 gives (2 << 11) |
                    // (8 << 5) | 6 = 0x1106.
                    EXPECT_EQ(word_at(p), ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                } else {
                    // For 32 and 24 bits the first three bytes are blue, green, red; a 32-bit
                    // pixel's fourth byte is not checked.
                    EXPECT_EQ(p[0], v & 0xFF);
                    EXPECT_EQ(p[1], (v >> 8) & 0xFF);
                    EXPECT_EQ(p[2], (v >> 16) & 0xFF);
                }
            }
            // The padding from the row's last pixel to the pitch must keep its 0xCD fill.
            for (int32_t i = w * bytes; i < pitch; ++i)
                EXPECT_EQ(surface[size_t(y) * pitch + i], 0xCD) << "format " << format << " gap byte " << i;
        }
    }
}

// A format with no layout it can draw, an 8-bit screen or format 0 leaves the whole 64-byte
// surface untouched; ASSERT ends the loop at the first changed byte.
TEST(Convert, FormatsWithoutAPictureDrawNothing) {
    const uint32_t frame[8] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    const struct {
        int32_t format;
        PixelLayout layout;
    } cases[] = {{8, PixelLayout::none},
                 {16, PixelLayout::none},
                 {15, PixelLayout::none},
                 {FORMAT_16_DOUBLED, PixelLayout::none},
                 {0, PixelLayout::none}};
    for (const auto& c : cases) {
        std::vector<uint8_t> surface(64, 0xCD);
        convert_frame(frame, 8, 1, c.format, c.layout, surface.data(), 64, 8, 1);
        for (uint8_t b : surface) ASSERT_EQ(b, 0xCD) << "format " << c.format;
    }
}

TEST(Convert, DoubledModesStayInsideTheLockedSurface) {
    std::vector<uint32_t> frame(320 * 200);
    // Masking to 24 bits keeps each pixel's top byte zero.
    for (int32_t i = 0; i < 320 * 200; ++i) frame[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
    // Exactly 640x400: ASan sees any byte written past the end.
    std::vector<uint8_t> surface(1280 * 400, 0xCD);
    convert_frame(frame.data(), 320, 200, FORMAT_15_DOUBLED, PixelLayout::rgb555, surface.data(), 1280, 640,
                  400);
    // Surface pixel (x, y) comes from frame pixel (x / 2, y / 2): (639, 399) reads frame[199 * 320
    // + 319], and 0 and 1 in each axis read the same frame pixel.
    for (int32_t y : {0, 1, 199, 398, 399}) {
        for (int32_t x : {0, 1, 319, 638, 639}) {
            const uint32_t v = frame[(y / 2) * 320 + x / 2];
            const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            // In 5-5-5 each channel keeps its top 5 bits, with red from bit 10 up.
            EXPECT_EQ(word_at(&surface[size_t(y) * 1280 + size_t(x) * 2]),
                      ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                << x << "," << y;
        }
    }
    // A taller surface gets the picture centred, black around it.
    std::vector<uint8_t> tall(1280 * 480, 0xCD);
    convert_frame(frame.data(), 320, 200, FORMAT_16_DOUBLED, PixelLayout::rgb565, tall.data(), 1280, 640,
                  480);
    // A 480-row surface around a 400-row picture leaves (480 - 400) / 2 = 40 black rows above and
    // below it, so row 0 and the last word of row 479 are zero.
    EXPECT_EQ(word_at(&tall[0]), 0);
    EXPECT_EQ(word_at(&tall[size_t(479) * 1280 + 1278]), 0);
    const uint32_t v = frame[0];
    // The picture's first row lands on surface row 40 and holds frame[0] packed as 5-6-5.
    EXPECT_EQ(word_at(&tall[size_t(40) * 1280]),
              (((v >> 16) & 0xFF) >> 3) << 11 | (((v >> 8) & 0xFF) >> 2) << 5 | (v & 0xFF) >> 3);
    // A surface smaller than the frame is filled and no further.
    std::vector<uint8_t> small(100 * 2 * 30, 0xCD);
    // A 100x30 surface at pitch 200 holds 6000 bytes; neither the doubled call nor the 24-bit one
    // (66 * 3 = 198 bytes a row) may write outside it, and no expectation follows, so the check
    // rests on no write going past the vector.
    convert_frame(frame.data(), 320, 200, FORMAT_16_DOUBLED, PixelLayout::rgb565, small.data(), 200, 100, 30);
    convert_frame(frame.data(), 320, 200, 24, PixelLayout::none, small.data(), 200, 66, 30);
}

} // namespace

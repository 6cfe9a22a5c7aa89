// Pictures: the blend arithmetic, TGA decoding, the fade and cross-fade drawing, the carried data.
#include "part1/carried.h"
#include "part1/pictures.h"
#include "soundlib/vorbis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace part1;

namespace {

// Checks the picture code against arithmetic the tests do themselves: blend_pixel on listed values
// and on every byte pair and amount, picture_load on TGA files built by tga_header, draw_faded and
// draw_crossfaded on a 320-pixel-wide frame, and the carried pictures and music. Expected pixels
// follow from + floor((to - from) * amount / 256) in each byte lane, with loaded pixels held as
// 0x00RRGGBB. Each picture a test loads or builds is released with picture_free.
struct BlendCase {
    uint32_t a, b, amount, expected;
};

TEST(BlendPixel, KnownValues) {
    // Traced through the formula: 0xFF toward 0 by 128 is 255 + floor(-127.5) = 127 (0x7F). By 1
    // it is 255 + floor(-0.996) = 254. The byte 0x01 by 1 drops to 0, because the floor rounds a
    // negative step away from zero.
    const BlendCase cases[] = {
        {0x00FF8040, 0, 255, 0},
        {0x00FF8040, 0, 0, 0x00FF8040},
        {0x000000FF, 0, 128, 0x0000007F},
        {0, 0x00FFFFFF, 254, 0x00FDFDFD},
        {0x000000FF, 0, 1, 0x000000FE},
        {0x00000001, 0, 1, 0},
        {0xFF000000, 0, 255, 0}, // the top byte blends like the others
        {0x00102030, 0x00102030, 200, 0x00102030},
        {0x00FF0000, 0x0000FF00, 128, 0x007F7F00},
    };
    for (const BlendCase& c : cases)
        EXPECT_EQ(blend_pixel(c.a, c.b, c.amount), c.expected)
            << std::hex << c.a << " to " << c.b << " by " << std::dec << c.amount;
}

// Every pair of bytes at every amount, in all four lanes at once, against the formula with a
// floating-point floor.
TEST(BlendPixel, EveryByteAndAmountMatchesTheFormula) {
    for (uint32_t amount = 0; amount < 256; ++amount) {
        for (uint32_t a = 0; a < 256; ++a) {
            for (uint32_t b = 0; b < 256; ++b) {
                // Lane 0 blends a to b and lane 1 blends 255 - a to 255 - b. Lane 2 runs b back to
                // a, and lane 3 repeats lane 0 in the top byte. One call therefore covers both
                // directions, and a carry between lanes would show.
                const uint32_t pa = a | (255 - a) << 8 | b << 16 | a << 24;
                const uint32_t pb = b | (255 - b) << 8 | a << 16 | b << 24;
                const uint32_t got = blend_pixel(pa, pb, amount);
                for (int lane = 0; lane < 4; ++lane) {
                    const double from = (pa >> (lane * 8)) & 0xFF;
                    const double to = (pb >> (lane * 8)) & 0xFF;
                    const double want = from + std::floor((to - from) * amount / 256.0);
                    ASSERT_EQ((got >> (lane * 8)) & 0xFF, uint32_t(want))
                        << "a " << a << " b " << b << " amount " << amount << " lane " << lane;
                }
            }
        }
    }
}

// Low byte first, as the TGA header stores its 16-bit fields.
void put_u16(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
}

// A TGA file of width x height; bytes after the header are filled by the caller.
std::vector<uint8_t> tga_header(uint32_t width, uint32_t height, uint8_t depth, uint8_t descriptor,
                                size_t body) {
    // The 18-byte header's image type is 1 (colour-mapped) for 8-bit files and 2 (true colour)
    // otherwise. The colour-map fields stay zero, yet the 8-bit tests still put a 768-byte map
    // right after the header.
    std::vector<uint8_t> file(18 + body, 0);
    file[2] = depth == 8 ? 1 : 2;
    put_u16(file, 12, width);
    put_u16(file, 14, height);
    file[16] = depth;
    file[17] = descriptor;
    return file;
}

TEST(PictureLoad, TwentyFourBitsBottomRowFirst) {
    // 2 x 3, stored rows: bottom (y 2), middle (y 1), top (y 0); pixel bytes are B, G, R.
    std::vector<uint8_t> file = tga_header(2, 3, 24, 0, 2 * 3 * 3);
    const uint8_t stored[18] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x11, 0x12, 0x13,
                                0x14, 0x15, 0x16, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
    std::copy(stored, stored + 18, file.begin() + 18);
    Picture picture{};
    ASSERT_EQ(picture_load(&picture, file.data(), file.size()), nullptr);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 3);
    EXPECT_EQ(picture.depth, 24);
    // Stored bytes 0x21 0x22 0x23 are B, G, R of the last stored row's first pixel, which becomes
    // the top-left pixel 0x232221. The first stored row lands last.
    const uint32_t expected[6] = {0x232221, 0x262524, 0x131211, 0x161514, 0x030201, 0x060504};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.pixels[i], expected[i]) << "pixel " << i;
    picture_free(&picture);
}

TEST(PictureLoad, EightBitsThroughTheColourMap) {
    // 768 map bytes (256 entries of B, G, R) come first, then six index bytes, so the indices
    // start at 18 + 768 = 786.
    std::vector<uint8_t> file = tga_header(3, 2, 8, 0, 768 + 6);
    for (int i = 0; i < 256; ++i) {
        file[18 + i * 3] = uint8_t(i);            // blue
        file[18 + i * 3 + 1] = uint8_t(255 - i);  // green
        file[18 + i * 3 + 2] = uint8_t(i ^ 0x5A); // red
    }
    const uint8_t indices[6] = {0, 1, 2, 200, 254, 255}; // bottom row, then top row
    std::copy(indices, indices + 6, file.begin() + 786);
    Picture picture{};
    ASSERT_EQ(picture_load(&picture, file.data(), file.size()), nullptr);
    const uint8_t top_first[6] = {200, 254, 255, 0, 1, 2};
    for (int i = 0; i < 6; ++i) {
        const uint32_t k = top_first[i];
        EXPECT_EQ(picture.pixels[i], (k ^ 0x5A) << 16 | (255 - k) << 8 | k) << "pixel " << i;
    }
    picture_free(&picture);
}

TEST(PictureLoad, RefusesWhatItCannotDecodeAndLeavesThePictureEmpty) {
    struct Case {
        std::string name;
        std::vector<uint8_t> file;
    };
    // Each file breaks one rule: the top-left origin bit 0x20, attribute bits on an 8-bit file, a
    // depth of 16, pixels one byte short of 128 * 128 * 3, 700 of the map's 768 bytes, or 17 of
    // the header's 18 bytes.
    std::vector<Case> cases = {
        {"descriptor with the top-left origin bit", tga_header(2, 2, 24, 0x20, 12)},
        {"descriptor with attribute bits on an 8-bit file", tga_header(2, 2, 8, 0x08, 768 + 4)},
        {"16 bits", tga_header(2, 2, 16, 0, 8)},
        {"pixels cut short", tga_header(128, 128, 24, 0, 128 * 128 * 3 - 1)},
        {"colour map cut short", tga_header(1, 1, 8, 0, 700)},
        {"header cut short", std::vector<uint8_t>(17, 0)},
    };
    for (Case& c : cases) {
        // A picture that held pixels before gives them up.
        Picture picture{};
        std::vector<uint8_t> good = tga_header(1, 1, 24, 0, 3);
        // Loading a good 1 x 1 picture first shows that a failed load gives up pixels already held
        // and resets the width.
        ASSERT_EQ(picture_load(&picture, good.data(), good.size()), nullptr);
        EXPECT_NE(picture_load(&picture, c.file.data(), c.file.size()), nullptr) << c.name;
        EXPECT_EQ(picture.pixels, nullptr) << c.name;
        EXPECT_EQ(picture.width, 0) << c.name;
    }
}

Picture solid(int32_t width, int32_t height, uint32_t colour) {
    // Pixels count up from colour by one each, so a pixel read from the wrong place shows as a
    // different value.
    Picture picture{new uint32_t[size_t(width) * height], width, height, 24};
    for (int32_t i = 0; i < width * height; ++i) picture.pixels[i] = colour + uint32_t(i);
    return picture;
}

TEST(Draw, FadedAndCrossfadedTouchOnlyTheirRectangleAndUseTheLowEightBits) {
    Picture first = solid(6, 3, 0x00804020); // four pixels at once, then two alone
    Picture second = solid(7, 4, 0x00102040);
    struct Case {
        uint32_t amount, effective;
    };
    // Only the amount's low eight bits count: 256 acts as 0, 511 as 255, and 300 as 300 - 256 =
    // 44.
    for (const Case& c : {Case{0, 0}, Case{256, 0}, Case{511, 255}, Case{300, 44}}) {
        std::vector<uint32_t> frame(320 * 10, 0xDEADBEEF);
        draw_faded(frame.data(), 10, first, 7, 2, c.amount);
        std::vector<uint32_t> cross(320 * 10, 0xDEADBEEF);
        draw_crossfaded(cross.data(), 10, first, second, 7, 2, c.amount);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                const bool inside = x >= 7 && x < 13 && y >= 2 && y < 5;
                const uint32_t faded =
                    inside ? blend_pixel(first.pixels[(y - 2) * 6 + x - 7], 0, c.effective) : 0xDEADBEEF;
                // The cross-fade covers only the first picture's 6 x 3 rectangle at (7, 2), and
                // reads the second picture with its own stride of 7.
                const uint32_t blended = inside ? blend_pixel(first.pixels[(y - 2) * 6 + x - 7],
                                                              second.pixels[(y - 2) * 7 + x - 7], c.effective)
                                                : 0xDEADBEEF;
                ASSERT_EQ(frame[y * 320 + x], faded) << "amount " << c.amount << " at " << x << "," << y;
                ASSERT_EQ(cross[y * 320 + x], blended) << "amount " << c.amount << " at " << x << "," << y;
            }
        }
    }
    // Pictures that do not fit draw nothing.
    std::vector<uint32_t> frame(320 * 10, 0xDEADBEEF);
    // At x 315 the 6-wide picture would end at 321, past the 320-pixel row. At y 8 its 3 rows
    // would end at 11, past the frame's 10.
    draw_faded(frame.data(), 10, first, 315, 0, 0);
    draw_faded(frame.data(), 10, first, 0, 8, 0);
    // The 7 x 4 picture fits at (0, 0), but the 6 x 3 picture it cross-fades into is smaller, and
    // the test expects nothing drawn.
    draw_crossfaded(frame.data(), 10, second, first, 0, 0, 0);
    for (uint32_t pixel : frame) ASSERT_EQ(pixel, 0xDEADBEEF);
    picture_free(&first);
    picture_free(&second);
}

TEST(Carried, FifteenDistinctPicturesAndTheMusic) {
    std::set<std::vector<uint32_t>> seen;
    for (int32_t i = 0; i < PICTURE_COUNT; ++i) {
        CarriedFile file = carried_picture(i);
        // 49170 bytes is an 18-byte header plus 128 * 128 pixels of 3 bytes (49152).
        ASSERT_EQ(file.size, 49170u) << "picture " << i;
        Picture picture{};
        ASSERT_EQ(picture_load(&picture, file.data, file.size), nullptr) << "picture " << i;
        EXPECT_EQ(picture.width, 128);
        EXPECT_EQ(picture.height, 128);
        EXPECT_EQ(picture.depth, 24);
        // Whole pixel arrays go into a set, where duplicates collapse, so 15 entries means all
        // fifteen pictures differ.
        seen.insert(std::vector<uint32_t>(picture.pixels, picture.pixels + 128 * 128));
        picture_free(&picture);
    }
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(carried_picture(15).size, 0u);

    CarriedFile music = carried_music();
    // The music starts 15 record spacings after picture 0's data.
    ASSERT_EQ(music.data, carried_picture(0).data + 15 * CARRIED_RECORD_SPACING);
    WaveInfo wave{};
    uint8_t* pcm = nullptr;
    ASSERT_EQ(vorbis_decode(music.data, music.size, &wave, &pcm), nullptr);
    free(pcm);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.rate, 44100);
    // At 44100 Hz, 47 seconds is at least 2,072,700 frames.
    EXPECT_GE(wave.frames, 47u * 44100u);
    EXPECT_LT(music.size, 1000000u) << "the music is carried compressed";
}

} // namespace

// JPEG textures: pixel layout and colours, truncated pictures, and pictures that must be refused.
#include "content/pack/pak_write.h"
#include "player/resources/pak.h"
#include "player/resources/texture.h"
#include "tests/resources/resources_support.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class Texture : public testing::Test {
  protected:
    // Each call writes part2.dat and reopens it, replacing the archive the previous call opened;
    // texture_load then reads its members through the pak reader.
    void archive(const std::vector<PakMember>& members) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(pak_build(members, &bytes, &error)) << error;
        file_write("part2.dat", bytes);
        pak_open("part2.dat");
    }

    TempDir folder; // the working folder during the test
};

// Four flat quarters: red, green, blue, and a warm grey.
const uint8_t QUARTERS[4][3] = {{220, 30, 20}, {20, 200, 40}, {30, 40, 210}, {180, 160, 120}};

std::vector<uint8_t> quarters_rgb(int width, int height) {
    // Interleaved R, G, B bytes, row by row.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            memcpy(&rgb[(size_t(y) * width + x) * 3], QUARTERS[(y >= height / 2) * 2 + (x >= width / 2)], 3);
    return rgb;
}

// Within a JPEG's rounding of the expected colour.
void expect_colour(uint32_t pixel, const uint8_t* rgb, const char* where) {
    // Pixels are packed as 0x00RRGGBB: the top byte must be 0, each channel within 6 of the wanted
    // value.
    EXPECT_EQ(pixel >> 24, 0u) << where;
    EXPECT_NEAR(int(pixel >> 16 & 0xFF), rgb[0], 6) << where;
    EXPECT_NEAR(int(pixel >> 8 & 0xFF), rgb[1], 6) << where;
    EXPECT_NEAR(int(pixel & 0xFF), rgb[2], 6) << where;
}

} // namespace

TEST_F(Texture, FullScreenPictureGivesItsPixelsInFramebufferOrder) {
    archive({{"intro.jpg", jpeg_encode(quarters_rgb(320, 200), 320, 200, 3, 95)}});
    int32_t width = 0, height = 0;
    uint32_t* texture = texture_load("intro.jpg", &width, &height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(texture);
    // 320 * 200 * 4 = 256000 bytes; every fourth byte from index 3 is a pixel's top byte and must
    // be 0.
    for (size_t i = 3; i < 256000; i += 4) ASSERT_EQ(bytes[i], 0) << i;
    // byte order in memory is B, G, R, 0
    EXPECT_NEAR(bytes[(50 * 320 + 80) * 4 + 2], QUARTERS[0][0], 6);
    EXPECT_NEAR(bytes[(50 * 320 + 80) * 4 + 0], QUARTERS[0][2], 6);
    // Each sample sits at the centre of its quarter, far from the edges where JPEG blurs the
    // colours.
    expect_colour(texture[50 * 320 + 80], QUARTERS[0], "top left");
    expect_colour(texture[50 * 320 + 240], QUARTERS[1], "top right");
    expect_colour(texture[150 * 320 + 80], QUARTERS[2], "bottom left");
    expect_colour(texture[150 * 320 + 240], QUARTERS[3], "bottom right");
    free(texture);
}

TEST_F(Texture, PlainFileOnDiskIsDecodedInsteadOfTheMember) {
    archive({{"pic.jpg", jpeg_encode(quarters_rgb(64, 64), 64, 64, 3, 90)}});
    file_write("pic.jpg", jpeg_encode(quarters_rgb(32, 16), 32, 16, 3, 90));
    int32_t width = 0, height = 0;
    free(texture_load("PIC.JPG", &width, &height)); // the archive's, as the disk's name differs in case
    EXPECT_EQ(width, 64);
    // The exact name finds the 32x16 file on disk.
    free(texture_load("pic.jpg", &width, &height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
}

TEST_F(Texture, TruncatedPictureStillGivesAFullTexture) {
    std::vector<uint8_t> jpeg = jpeg_encode(quarters_rgb(320, 200), 320, 200, 3, 95);
    // Keeps only the first half of the bytes, so the lower rows have no data.
    jpeg.resize(jpeg.size() / 2);
    archive({{"cut.jpg", jpeg}});
    int32_t width = 0, height = 0;
    uint32_t* texture = texture_load("cut.jpg", &width, &height);
    // A cut picture still gives a texture at full size, not null.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // Row 10 lies well inside the part that survived the cut.
    expect_colour(texture[10 * 320 + 10], QUARTERS[0], "decoded before the cut");
    free(texture);
}

TEST_F(Texture, PicturesThatCannotBeTexturesAreFatalErrors) {
    std::vector<uint8_t> grey(64 * 64, 128);
    // A comment segment that claims 65535 bytes where the file ends after 1000.
    std::vector<uint8_t> cut_segment = {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF};
    cut_segment.resize(1000, 0x20);
    archive({{"intro.jpg", jpeg_encode(quarters_rgb(300, 200), 300, 200, 3, 80)},
             {"cutseg.jpg", cut_segment},
             {"notjpeg.jpg", random_bytes(3000, 9)},
             {"empty.jpg", {}},
             {"grey.jpg", jpeg_encode(grey, 64, 64, 1, 80)},
             {"header.jpg", {0xFF, 0xD8, 0xFF, 0xC0, 0x00}}});
    struct Case {
        const char* name;
        const char* message_start;
    };
    const Case cases[] = {
        {"notjpeg.jpg", "notjpeg.jpg: Not a JPEG file"},
        {"empty.jpg", "empty.jpg: Empty input file"},
        {"grey.jpg", "grey.jpg is not a colour JPEG"},
        {"header.jpg", "header.jpg: "},
        {"cutseg.jpg", "cutseg.jpg: "},
        {"absent.jpg", "file not found [absent.jpg]"},
    };
    for (const Case& c : cases) {
        int32_t width, height;
        std::string message = fatal_message([&] { texture_load(c.name, &width, &height); });
        // rfind at position 0 tests only the start: after "name: " the wording comes from the JPEG
        // library, so only the prefix is checked.
        EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << c.name << ": " << message;
    }
    // texture_load_sized refuses a picture whose size differs from the one asked, giving both.
    EXPECT_EQ(fatal_message([] { texture_load_sized("intro.jpg", 320, 200); }),
              "intro.jpg is 300x200, expected 320x200");
    // With the right size nothing is fatal, so the caught message is empty.
    std::string ok = fatal_message([] { free(texture_load_sized("intro.jpg", 300, 200)); });
    EXPECT_EQ(ok, "");
}

TEST_F(Texture, ForgedHugeSizeIsRefusedBeforeAllocating) {
    std::vector<uint8_t> jpeg = jpeg_encode(quarters_rgb(16, 16), 16, 16, 3, 80);
    // the frame header (FFC0): length, precision, then height and width
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0xFF, jpeg[i + 6] = 0x00; // height 65280
            jpeg[i + 7] = 0xFF, jpeg[i + 8] = 0x00; // width 65280
            break;
        }
    archive({{"huge.jpg", jpeg}});
    int32_t width, height;
    // 65280 * 65280 pixels at 4 bytes each is about 17 GB, refused from the header before any
    // pixel buffer is made.
    EXPECT_EQ(fatal_message([&] { texture_load("huge.jpg", &width, &height); }),
              "huge.jpg is too large a picture");
}

// Marker segments the library skips, longer than the loader's 4096-byte source buffer and ending
// on every side of a refill: the picture decodes as it does without them.
TEST_F(Texture, MarkerSegmentsLongerThanTheSourceBufferAreSkipped) {
    const std::vector<uint8_t> plain = jpeg_encode(quarters_rgb(64, 48), 64, 48, 3, 90);
    archive({{"plain.jpg", plain}});
    int32_t width = 0, height = 0;
    // The reference pixels each padded copy must match.
    uint32_t* expected = texture_load("plain.jpg", &width, &height);
    ASSERT_EQ(width * height, 64 * 48);
    // A length of 4092 makes the start marker, segment marker and segment 2 + 2 + 4092 = 4096
    // bytes; the other lengths end just before or after that, span two or three refills, or reach
    // the largest 16-bit length.
    for (uint32_t length : {4090u, 4092u, 4093u, 4094u, 8190u, 12000u, 65535u}) {
        for (uint8_t marker : {0xE1, 0xFE}) { // an application segment and a comment
            // Keeps the start-of-image marker and puts the new segment right after it.
            std::vector<uint8_t> jpeg(plain.begin(), plain.begin() + 2);
            jpeg.insert(jpeg.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
            // The length counts its own 2 bytes, so the payload is length - 2 bytes.
            for (uint32_t i = 0; i + 2 < length; ++i) jpeg.push_back(uint8_t(i * 7 % 251));
            jpeg.insert(jpeg.end(), plain.begin() + 2, plain.end());
            archive({{"long.jpg", jpeg}});
            uint32_t* texture = texture_load("long.jpg", &width, &height);
            ASSERT_EQ(width * height, 64 * 48) << length;
            // The padded picture must decode to the same pixels, byte for byte.
            EXPECT_EQ(memcmp(texture, expected, 64 * 48 * 4), 0) << "segment of " << length << " bytes";
            free(texture);
        }
    }
    free(expected);
}

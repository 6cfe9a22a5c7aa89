// The S3M writer's layout: header, order list, parapointers, instruments, samples, packed patterns.
#include "content/s3m/s3m_writer.h"
#include "tests/music/test_songs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Builds one song that reaches every part of the layout: a title too long for its field, an odd
// count of orders, three panned channels, a looped 8-bit and an unlooped 16-bit instrument, and
// patterns 0 (empty) and 1 (two cells).
S3mSong two_instrument_song() {
    S3mSong song;
    song.title = "a title longer than the twenty-eight bytes of its field";
    song.initial_speed = 5;
    song.initial_tempo = 140;
    song.channel_count = 3;
    song.channel_pan = {0, 15, 9};
    song.orders = {0, 1, 0};
    S3mInstrument bytes8;
    bytes8.name = "eight";
    bytes8.samples8 = {-128, -1, 0, 1, 127};
    bytes8.loop = true;
    bytes8.loop_start = 1;
    bytes8.loop_end = 99; // past the end: clamped to the length
    S3mInstrument bytes16;
    bytes16.sixteen_bit = true;
    bytes16.samples16 = {-32768, -1, 0, 0x1234};
    bytes16.volume = 40;
    bytes16.c2_speed = 22050;
    song.instruments = {bytes8, bytes16};
    song.patterns.resize(2);
    S3mCell& cell = song.patterns[1].cells[2][1];
    cell.note = s3m_note(5, 2);
    cell.instrument = 2;
    cell.volume = 32;
    cell.effect = s3m_effect('A');
    cell.parameter = 6;
    song.patterns[1].cells[63][2].volume = 0;
    song.patterns[1].cells[63][2].effect = s3m_effect('C');
    return song;
}

// Turns the 16-bit parapointer stored at byte `at` into a byte offset; a stored 7 means byte 112.
size_t paragraph(const std::vector<uint8_t>& m, size_t at) {
    return size_t(read_u16(&m[at])) * 16;
}

TEST(S3mWriter, HeaderAndOrders) {
    std::vector<uint8_t> m = s3m_write(two_instrument_song());
    ASSERT_GE(m.size(), 96u);
    // The string stops at the first zero, so the field keeps 27 characters and a zero at byte 27.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data())), "a title longer than the twe");
    EXPECT_EQ(m[28], 0x1A);
    EXPECT_EQ(m[29], 16);
    EXPECT_EQ(read_u16(&m[32]), 4); // three orders, padded to an even count
    EXPECT_EQ(read_u16(&m[34]), 2);
    EXPECT_EQ(read_u16(&m[36]), 2);
    EXPECT_EQ(read_u16(&m[42]), 2); // unsigned samples
    EXPECT_EQ(std::memcmp(&m[44], "SCRM", 4), 0);
    EXPECT_EQ(m[49], 5);
    EXPECT_EQ(m[50], 140);
    EXPECT_EQ(m[51] & 0x80, 0x80); // stereo
    EXPECT_EQ(m[53], 252);         // panning table present
    EXPECT_EQ(m[64], 0);           // left 1
    EXPECT_EQ(m[65], 8);           // right 1
    EXPECT_EQ(m[66], 9);           // right 2
    for (int c = 3; c < 32; ++c) EXPECT_EQ(m[64 + c], 255) << "channel " << c;
    const uint8_t orders[] = {0, 1, 0, 255};
    EXPECT_EQ(std::memcmp(&m[96], orders, 4), 0);
    // The pan table follows the 96-byte header, 4 order bytes, two 2-byte instrument pointers and
    // two 2-byte pattern pointers: 96 + 4 + 4 + 4 = 108.
    size_t pan_table = 96 + 4 + 2 * 2 + 2 * 2;
    // A used channel's pan is its 0..15 value with 0x20 set: 0 gives 0x20, 15 gives 0x2F, 9 gives
    // 0x29; the unused channel 3 stays 0.
    EXPECT_EQ(m[pan_table + 0], 0x20);
    EXPECT_EQ(m[pan_table + 1], 0x2F);
    EXPECT_EQ(m[pan_table + 2], 0x29);
    EXPECT_EQ(m[pan_table + 3], 0);
}

TEST(S3mWriter, InstrumentsAndSampleData) {
    std::vector<uint8_t> m = s3m_write(two_instrument_song());
    size_t first = paragraph(m, 100), second = paragraph(m, 102);
    ASSERT_LE(second + 80, m.size());
    for (size_t at : {first, second}) {
        EXPECT_EQ(m[at], 1);
        EXPECT_EQ(std::memcmp(&m[at + 76], "SCRS", 4), 0);
    }
    // Length 5, loop start 1, loop end 5: the loop end of 99 is cut to the five values.
    EXPECT_EQ(read_u32(&m[first + 16]), 5u);
    EXPECT_EQ(read_u32(&m[first + 20]), 1u);
    EXPECT_EQ(read_u32(&m[first + 24]), 5u);
    EXPECT_EQ(m[first + 31], 1); // looped, 8-bit
    // bytes8 sets no c2_speed, so 8363 is the default it gets.
    EXPECT_EQ(read_u32(&m[first + 32]), 8363u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[first + 48])), "eight");
    EXPECT_EQ(read_u32(&m[second + 16]), 4u);
    EXPECT_EQ(read_u32(&m[second + 24]), 0u);
    EXPECT_EQ(m[second + 28], 40);
    EXPECT_EQ(m[second + 31], 4); // 16-bit, no loop
    EXPECT_EQ(read_u32(&m[second + 32]), 22050u);

    // The data pointer is a 24-bit paragraph count, high byte at +13 and low 16 bits at +14, times
    // 16 for bytes.
    auto data_at = [&](size_t header) {
        return ((size_t(m[header + 13]) << 16) | read_u16(&m[header + 14])) * 16;
    };
    size_t d8 = data_at(first), d16 = data_at(second);
    ASSERT_LE(d8 + 5, m.size());
    ASSERT_LE(d16 + 8, m.size());
    // Signed 8-bit values are stored with 128 added: -128 gives 0, -1 gives 127, 127 gives 255.
    const uint8_t unsigned8[] = {0, 127, 128, 129, 255};
    EXPECT_EQ(std::memcmp(&m[d8], unsigned8, 5), 0);
    // 16-bit values are stored little-endian with 0x8000 added: -1 gives 0x7FFF (FF 7F), 0x1234
    // gives 0x9234 (34 92).
    const uint8_t unsigned16[] = {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x92};
    EXPECT_EQ(std::memcmp(&m[d16], unsigned16, 8), 0);
}

TEST(S3mWriter, PackedPatterns) {
    std::vector<uint8_t> m = s3m_write(two_instrument_song());
    size_t empty = paragraph(m, 104), full = paragraph(m, 106);
    // An empty pattern is its length and one end-of-row byte a row.
    ASSERT_LE(empty + 66, m.size());
    EXPECT_EQ(read_u16(&m[empty]), 66);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(m[empty + 2 + i], 0);

    // Starts as the empty layout; each cell's bytes go just before the zero that ends its row.
    std::vector<uint8_t> expected(2 + 64, 0);
    // Row 2, channel 1: note, instrument, volume and effect.
    const uint8_t cell[] = {0xE1, 0x52, 2, 32, 1, 6};
    // Offset 4 skips the length and the end bytes of rows 0 and 1; 0xE1 is 32 | 64 | 128 with
    // channel 1, and s3m_note(5, 2) packs to 0x52.
    expected.insert(expected.begin() + 2 + 2, cell, cell + 6);
    // Row 63, channel 2: volume 0 and effect C00.
    const uint8_t last[] = {0xC2, 0, 3, 0};
    // 0xC2 is 64 | 128 with channel 2, so no note byte; effect C packs to 3. It goes before the
    // zero ending row 63.
    expected.insert(expected.end() - 1, last, last + 4);
    // 76 bytes in all (66 + 6 + 4), so the length fits its low byte and the high byte stays 0.
    expected[0] = uint8_t(expected.size());
    ASSERT_LE(full + expected.size(), m.size());
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + full, m.begin() + full + expected.size()), expected);
}

TEST(S3mWriter, SavesWhatItWrites) {
    S3mSong song = two_instrument_song();
    TempDir folder;
    std::string error;
    ASSERT_TRUE(s3m_save(song, "saved.s3m", &error)) << error;
    // The file holds exactly what s3m_write returns; a path inside a missing folder fails with a
    // message naming that path.
    EXPECT_EQ(read_file("saved.s3m"), s3m_write(song));
    EXPECT_FALSE(s3m_save(song, "no/such/folder/saved.s3m", &error));
    EXPECT_NE(error.find("no/such/folder/saved.s3m"), std::string::npos) << error;
}

// Every cell of every channel filled packs a pattern into 12354 bytes (12368 with its padding):
// the 85th starts below 1 MiB, the 86th past what a 16-bit paragraph pointer reaches, so such a
// song is refused instead of written with pointers cut short.
TEST(S3mWriter, RefusesPatternsPastTheFirstMegabyte) {
    struct SizeCase {
        size_t patterns;
        bool fits;
    };
    for (const SizeCase c : {SizeCase{85, true}, SizeCase{86, false}}) {
        S3mSong song;
        song.channel_count = S3M_MAX_CHANNELS;
        song.orders = {0};
        song.patterns.resize(c.patterns);
        for (S3mPattern& pattern : song.patterns)
            for (auto& row : pattern.cells)
                for (S3mCell& cell : row) cell = {s3m_note(4, 0), 1, 32, s3m_effect('A'), 6};
        std::vector<uint8_t> m = s3m_write(song);
        TempDir folder;
        std::string error;
        EXPECT_EQ(s3m_save(song, "big.s3m", &error), c.fits) << c.patterns << " patterns: " << error;
        EXPECT_EQ(std::filesystem::exists("big.s3m"), c.fits) << c.patterns << " patterns";
        if (!c.fits) {
            EXPECT_TRUE(m.empty()) << c.patterns << " patterns";
            EXPECT_NE(error.find("too large"), std::string::npos) << error;
            continue;
        }
        // With no instruments the pattern pointers follow the one order padded to two: for 85
        // patterns the last is at 96 + 2 + 168 = 266.
        const size_t last = paragraph(m, 96 + 2 + 2 * (c.patterns - 1));
        ASSERT_GT(last, 1000000u);
        ASSERT_LE(last + 12354, m.size());
        EXPECT_EQ(read_u16(&m[last]), 12354);
        // Channel 0 with the note, volume and effect flags all set.
        EXPECT_EQ(m[last + 2], 32 | 64 | 128); // channel 0, every column
    }
}

} // namespace

// The LZ unpacker: the stream's steps, its end markers, and corrupt streams that must end in an error.
#include "player/resources/lz_unpack.h"
#include "tests/resources/resources_support.h"
#include "content/pack/lz_pack.h"
#include "tests/support/lz_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// Tests the LZ unpacker on streams of known output: hand-written bytes, streams built bit by bit
// with StreamWriter, and corrupt, cut or missized streams. Corrupt input must end lz_unpack with
// the fatal error "corrupt member: " and the member's name, caught by fatal_message, and must make
// lz_unpack_stream return false. In the streams, tag bit 0 and a byte is a literal, 10 starts a
// gamma-coded match, 110 and a byte is a short match, and 111 and four bits is a single byte. The
// last test holds the unpacker to lz_reference_unpack's verdict and bytes, and unpack fills its
// output with 0xEE so unwritten bytes show.
std::vector<uint8_t> unpack(const std::vector<uint8_t>& packed, uint32_t size) {
    std::vector<uint8_t> out(size, 0xEE);
    std::string error = fatal_message(
        [&] { lz_unpack(packed.data(), uint32_t(packed.size()), out.data(), size, "test.bin"); });
    EXPECT_EQ(error, "");
    return out;
}

} // namespace

struct WorkedExample {
    std::vector<uint8_t> packed;
    std::vector<uint8_t> expected;
};
// Tag 0x36 reads 0 0 110 110: literals a and b, then two short matches whose byte 0x05 each copies
// three bytes from two back, giving 2 + 3 + 3 = 8 bytes. Tag 0xC0 then gives 110 and the zero byte
// that ends the stream.
const WorkedExample worked_examples[] = {
    // two literals, two short matches, end
    {{0x36, 0x61, 0x62, 0x05, 0x05, 0xC0, 0x00}, {0x61, 0x62, 0x61, 0x62, 0x61, 0x62, 0x61, 0x62}},
    // a literal and a new-offset match of offset 1 whose gamma length 2 grows to 4
    {{0x49, 0x78, 0x01, 0x80, 0x00}, {0x78, 0x78, 0x78, 0x78, 0x78}},
    // a new-offset match, a last-offset match, a single zero byte, end
    {{0x24, 0x61, 0x62, 0x02, 0x87, 0x86, 0x00},
     {0x61, 0x62, 0x61, 0x62, 0x61, 0x62, 0x61, 0x62, 0x61, 0x00}},
};

TEST(LzUnpack, WorkedExamples) {
    for (const WorkedExample& c : worked_examples)
        EXPECT_EQ(unpack(c.packed, uint32_t(c.expected.size())), c.expected);
}

// 200 distinct-enough literals, then matches on both sides of the offset 127/128 boundary.
TEST(LzUnpack, NearOffsetsGainTwoBytes) {
    std::vector<uint8_t> history = random_bytes(200, 7);
    for (uint32_t offset : {1u, 127u, 128u, 200u}) {
        StreamWriter w;
        for (uint8_t b : history) {
            stream_bits(&w, "0");
            stream_byte(&w, b);
        }
        stream_bits(&w, "10");
        // The gamma number holds the offset's high bits plus 3, and the following byte holds its
        // low bits. Gamma 2 after 10 is a last-offset match instead, as in the third worked
        // example.
        stream_gamma(&w, (offset >> 8) + 3);
        stream_byte(&w, uint8_t(offset));
        stream_gamma(&w, 3);
        stream_bits(&w, "110");
        stream_byte(&w, 0);

        // Offsets up to 127 add 2 to the coded length of 3. Offsets 1 and 127 therefore copy 5
        // bytes, while 128 and 200 copy 3.
        uint32_t length = offset <= 127 ? 5 : 3;
        std::vector<uint8_t> expected = history;
        // Copying one byte at a time lets offset 1 repeat the last literal five times, as an
        // overlapping match must.
        for (uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - offset]);
        EXPECT_EQ(unpack(w.bytes, uint32_t(expected.size())), expected) << "offset " << offset;
    }
}

TEST(LzUnpack, ShortMatchOfOffsetZeroEnds) {
    for (uint8_t marker : {0x00, 0x01}) {
        // literals 'A' 'B', then 110 and the marker byte
        std::vector<uint8_t> packed = {0x30, 'A', 'B', marker};
        // Both marker bytes give a short match of offset zero, which ends the stream whatever the
        // low bit holds.
        EXPECT_EQ(unpack(packed, 2), (std::vector<uint8_t>{'A', 'B'}));
    }
}

TEST(LzUnpack, SingleByteStepsCopyFromUpToFifteenBack) {
    StreamWriter w;
    std::vector<uint8_t> expected;
    for (int i = 1; i <= 15; ++i) {
        stream_bits(&w, "0");
        stream_byte(&w, uint8_t(i));
        expected.push_back(uint8_t(i));
    }
    for (int d : {15, 1, 0, 7}) {
        stream_bits(&w, "111");
        for (int bit = 3; bit >= 0; --bit) stream_bits(&w, (d >> bit) & 1 ? "1" : "0");
        // d = 0 writes a zero byte rather than a copy, and d = 15 reaches the first literal, 15
        // bytes back.
        expected.push_back(d ? expected[expected.size() - d] : 0);
    }
    stream_bits(&w, "110");
    stream_byte(&w, 0);
    EXPECT_EQ(unpack(w.bytes, uint32_t(expected.size())), expected);
}

TEST(LzUnpack, CorruptStreamsAreFatalErrorsNamingTheMember) {
    struct Case {
        const char* what;
        std::vector<uint8_t> packed;
        uint32_t size;
    };
    // Each hand-built stream breaks the grammar at one point. The first uses an offset of 2 with
    // one byte written, the second an offset of 0. The third has a high part of 0x10000000, which
    // puts the offset beyond 32 bits.
    StreamWriter far;
    stream_bits(&far, "0");
    stream_byte(&far, 'A');
    stream_bits(&far, "10");
    stream_gamma(&far, 3);
    stream_byte(&far, 2); // offset 2 with one byte written
    stream_gamma(&far, 2);
    stream_bits(&far, "110");
    stream_byte(&far, 0);
    StreamWriter zero_offset;
    stream_bits(&zero_offset, "0");
    stream_byte(&zero_offset, 'A');
    stream_bits(&zero_offset, "10");
    stream_gamma(&zero_offset, 3);
    stream_byte(&zero_offset, 0);
    stream_gamma(&zero_offset, 2);
    stream_bits(&zero_offset, "110");
    stream_byte(&zero_offset, 0);
    StreamWriter huge_offset;
    stream_bits(&huge_offset, "0");
    stream_byte(&huge_offset, 'A');
    stream_bits(&huge_offset, "10");
    stream_gamma(&huge_offset, 0x10000003);
    stream_byte(&huge_offset, 1);
    stream_gamma(&huge_offset, 2);

    std::vector<uint8_t> endless_gamma = {0x5F, 'A'}; // a literal, then 10 and 1 bits only
    // Padding with 0xFF keeps every continuation flag at 1 until the stream runs out.
    endless_gamma.resize(64, 0xFF);

    // Some cases traced: 0x30 is 0 0 110, so {0x30, 'A', 'B', 0x00} ends after two bytes and fails
    // for sizes 1 and 3. 0xE6 starts 111 0011, a single byte 3 back with nothing written. 0x40 is
    // a literal, then 10 and gamma 00.
    const Case cases[] = {
        {"no bytes at all", {}, 1},
        {"a literal past the end of the stream", {0x00, 'A'}, 2},
        {"more output than room", {0x30, 'A', 'B', 0x00}, 1},
        {"the end marker before the size", {0x30, 'A', 'B', 0x00}, 3},
        {"a short match before the start", {0x6C, 'A', 0x0A, 0x00}, 3},
        {"a single byte before the start", {0xE6, 0xC0, 0x00}, 1},
        {"a last-offset match before any offset", {0x40, 'A', 0xC0, 0x00}, 3},
        {"a new-offset match before the start", far.bytes, 5},
        {"a new-offset match of offset 0", zero_offset.bytes, 5},
        {"an offset beyond 32 bits", huge_offset.bytes, 5},
        {"a gamma number that never ends", endless_gamma, 100},
        {"a match longer than the room left", {0x49, 'x', 0x01, 0x80, 0x00}, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.size);
        std::string message = fatal_message(
            [&] { lz_unpack(c.packed.data(), uint32_t(c.packed.size()), out.data(), c.size, "scene.3ds"); });
        EXPECT_EQ(message, "corrupt member: scene.3ds") << c.what;
    }
}

// Every prefix of a real stream and every wrong size is refused, never handed back as short data.
TEST(LzUnpack, CutStreamsAndWrongSizesAreRefused) {
    std::vector<uint8_t> text;
    for (int i = 0; i < 40; ++i)
        for (const char* s = "the quick brown fox jumps over the lazy dog "; *s; ++s)
            text.push_back(uint8_t(*s));
    std::vector<uint8_t> packed = lz_pack(text.data(), text.size());
    // The spare byte gives room for the size + 1 case.
    std::vector<uint8_t> out(text.size() + 1);
    ASSERT_TRUE(lz_unpack_stream(packed.data(), uint32_t(packed.size()), out.data(), uint32_t(text.size())));
    // Every strict prefix, down to the empty stream, must fail rather than return partial output.
    for (size_t cut = 0; cut < packed.size(); ++cut)
        EXPECT_FALSE(lz_unpack_stream(packed.data(), uint32_t(cut), out.data(), uint32_t(text.size())))
            << "cut at " << cut;
    for (uint32_t size : {uint32_t(text.size() - 1), uint32_t(text.size() + 1), 0u})
        EXPECT_FALSE(lz_unpack_stream(packed.data(), uint32_t(packed.size()), out.data(), size)) << size;
}

TEST(LzUnpackDeathTest, CorruptMemberEndsTheProcess) {
    std::vector<uint8_t> packed = {0x30, 'A', 'B', 0x00};
    uint8_t out[1];
    // With no hook set, the fatal error prints its message and exits with code 1.
    EXPECT_EXIT(lz_unpack(packed.data(), uint32_t(packed.size()), out, 1, "intro.jpg"),
                testing::ExitedWithCode(1), "error: corrupt member: intro.jpg");
}

namespace {

// The unpacker against the plain decoder: the same verdict on every stream, and the same bytes
// where both accept it.
void unpackers_agree(const std::vector<uint8_t>& packed, uint32_t size, const std::string& what) {
    std::vector<uint8_t> expected;
    // The verdicts must match first; the bytes are compared only when both accept the stream.
    bool expected_ok = lz_reference_unpack(packed, size, &expected);
    std::vector<uint8_t> in(packed);
    std::vector<uint8_t> out(size);
    bool ok = lz_unpack_stream(in.data(), uint32_t(in.size()), out.data(), size);
    ASSERT_EQ(ok, expected_ok) << what;
    if (ok) {
        ASSERT_EQ(out, expected) << what;
    }
}

} // namespace

TEST(LzUnpack, AgreesWithAPlainDecoder) {
    // The worked examples, which the plain decoder must read as given.
    for (const WorkedExample& c : worked_examples) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(lz_reference_unpack(c.packed, uint32_t(c.expected.size()), &out));
        EXPECT_EQ(out, c.expected);
    }

    // Packed pictures and text, then the same streams with bytes changed, cut or sized wrong.
    std::mt19937 random(99);
    for (int round = 0; round < 60; round++) {
        std::vector<uint8_t> data = random_bytes(50 + round * 37, uint32_t(round));
        for (size_t i = 0; i < data.size(); i++)
            if (data[i] & 0x60) data[i] = data[i - std::min<size_t>(i, 1 + data[i] % 200)];
        std::vector<uint8_t> packed = lz_pack(data.data(), data.size());
        uint32_t size = uint32_t(data.size());
        unpackers_agree(packed, size, "packed round " + std::to_string(round));
        for (int change = 0; change < 40; change++) {
            std::vector<uint8_t> bad = packed;
            // XOR with 1 to 255 always changes the chosen byte.
            bad[random() % bad.size()] ^= uint8_t(1 + random() % 255);
            // Every fourth change also truncates the stream, possibly to nothing.
            if (change % 4 == 0) bad.resize(random() % bad.size());
            // Every fifth change moves the size by -4 to +4; the unsigned wrap of the subtraction
            // still lands on the right value.
            uint32_t bad_size = change % 5 == 0 ? size + uint32_t(random() % 9) - 4 : size;
            unpackers_agree(bad, bad_size,
                            "round " + std::to_string(round) + " change " + std::to_string(change));
        }
    }

    // The streams the fuzzers keep: two bytes of size, then the stream.
    int files = 0;
    for (const char* folder : {"/fuzz/lz_unpack/seeds", "/fuzz/lz_differential/seeds"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TVK_SOURCE_DIR) + folder)) {
            std::vector<uint8_t> bytes = file_read(entry.path().string());
            if (bytes.size() < 2) continue;
            // Each seed file starts with the output size, low byte first.
            uint32_t size = uint32_t(bytes[0] | bytes[1] << 8);
            unpackers_agree(std::vector<uint8_t>(bytes.begin() + 2, bytes.end()), size,
                            entry.path().string());
            files++;
        }
    // More than four files must be read, so empty seed folders fail the test instead of checking
    // nothing.
    EXPECT_GT(files, 4);
}

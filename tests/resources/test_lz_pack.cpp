// The LZ packer: what it packs unpacks to the same bytes, and its parse beats the greedy one.
#include "content/pack/lz_pack.h"
#include "player/resources/lz_unpack.h"
#include "tests/resources/resources_support.h"

#include <gtest/gtest.h>

namespace {

struct Input {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t max_percent; // of the input's size that the packed stream may take
};

std::vector<Input> inputs() {
    std::vector<Input> table;
    table.push_back({"empty", {}, 113});
    table.push_back({"one byte", {0x42}, 113});
    table.push_back({"zero run", std::vector<uint8_t>(70000, 0), 1});
    std::vector<uint8_t> pattern;
    for (int i = 0; i < 30000; ++i) pattern.push_back(uint8_t("abcab"[i % 5] + (i / 997) % 3));
    table.push_back({"short patterns", pattern, 2});
    std::vector<uint8_t> text;
    const char* words[] = {"picture ", "zoom ", "the ", "music ", "row ",
                           "order ",   "fade ", "and ", "heat ",  "sphere "};
    std::vector<uint8_t> pick = random_bytes(6000, 3);
    for (uint8_t p : pick)
        for (const char* c = words[p % 10]; *c; ++c) text.push_back(uint8_t(*c));
    table.push_back({"text", text, 25});
    table.push_back({"random", random_bytes(50000, 11), 113});
    std::vector<uint8_t> rgb = picture_rgb(320, 200, 5);
    table.push_back({"jpeg picture", jpeg_encode(rgb, 320, 200, 3, 90), 113});
    std::vector<uint8_t> texture; // the same picture as 32-bit pixels
    for (size_t i = 0; i < rgb.size(); i += 3)
        texture.insert(texture.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 0});
    table.push_back({"32-bit pixels", texture, 90});
    // 8-bit samples of a decaying tone, as a tracker module holds them
    std::vector<uint8_t> samples;
    for (int i = 0; i < 40000; ++i)
        samples.push_back(uint8_t(128 + (100 - i / 400) * ((i / 23) % 2 ? 1 : -1)));
    table.push_back({"module samples", samples, 10});
    // far repeats: offsets beyond 64K take gamma numbers that span several tag bytes
    std::vector<uint8_t> far = random_bytes(90000, 21);
    for (int copy = 0; copy < 2; ++copy)
        for (size_t i = 0; i < 90000; ++i) far.push_back(uint8_t(far[i] + (i % 1000 == 0)));
    table.push_back({"far repeats", far, 40});
    return table;
}

std::vector<uint8_t> round_trip(const std::vector<uint8_t>& packed, size_t size) {
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(lz_unpack_stream(packed.data(), uint32_t(packed.size()), out.data(), uint32_t(size)));
    return out;
}

} // namespace

TEST(LzPack, RoundTripsEveryKindOfInput) {
    for (const Input& input : inputs()) {
        for (LzParse parse : {LzParse::greedy, LzParse::optimal}) {
            std::vector<uint8_t> packed = lz_pack(input.bytes.data(), input.bytes.size(), parse);
            EXPECT_EQ(round_trip(packed, input.bytes.size()), input.bytes) << input.name;
            // incompressible input grows by the 9 bits of a literal, and the end marker
            EXPECT_LE(packed.size() * 100, input.bytes.size() * input.max_percent + 300) << input.name;
        }
    }
}

TEST(LzPack, OptimalParseBeatsGreedy) {
    size_t greedy_total = 0;
    size_t optimal_total = 0;
    for (const Input& input : inputs()) {
        size_t greedy = lz_pack(input.bytes.data(), input.bytes.size(), LzParse::greedy).size();
        size_t optimal = lz_pack(input.bytes.data(), input.bytes.size(), LzParse::optimal).size();
        EXPECT_LE(optimal, greedy) << input.name;
        greedy_total += greedy;
        optimal_total += optimal;
    }
    EXPECT_LT(optimal_total * 100, greedy_total * 97)
        << "optimal " << optimal_total << ", greedy " << greedy_total;
}

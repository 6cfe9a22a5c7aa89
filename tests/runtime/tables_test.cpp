// The Saturation and Curve tables and the whole-buffer operations.
#include "player/runtime/display.h"
#include "player/runtime/tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// fb_pixel_count is set to a 320x200 frame; apply_curve and fill_pixels use it as their length.
struct TablesTest : ::testing::Test {
    void SetUp() override {
        tables_init();
        fb_pixel_count = 64000;
    }
};

// Indices 256 to 1023 all clamp to 255. add_saturated works per channel: F0+20 saturates to FF,
// 10+30 gives 40, 20+40 gives 60.
TEST_F(TablesTest, SaturationSamples) {
    const struct {
        int32_t i, value;
    } cases[] = {{0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {510, 255}, {1023, 255}};
    for (const auto& c : cases) EXPECT_EQ(sat_table[c.i], c.value) << c.i;
    EXPECT_EQ(add_saturated(0x00F01020, 0x00203040), 0x00FF4060u);
}

// Each curve row holds 256 entries indexed by input. Rows 127 and 128 are the identity, row 0 is
// all zeros, and row 255 is all 255.
TEST_F(TablesTest, CurveRowSamples) {
    const int32_t inputs[] = {0, 1, 100, 128, 200, 254, 255};
    const struct {
        int32_t row;
        int32_t values[7];
    } rows[] = {
        {1, {0, 0, 0, 1, 1, 2, 2}},
        {64, {0, 0, 50, 64, 100, 128, 128}},
        {129, {2, 3, 101, 129, 200, 254, 255}},
        {192, {128, 129, 178, 192, 227, 254, 255}},
        {254, {252, 253, 253, 254, 254, 254, 255}},
    };
    for (const auto& r : rows)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(curve_table[r.row * 256 + inputs[i]], r.values[i]) << r.row << "," << inputs[i];
    for (int32_t j = 0; j < 256; ++j) {
        EXPECT_EQ(curve_table[0 * 256 + j], 0);
        EXPECT_EQ(curve_table[127 * 256 + j], j);
        EXPECT_EQ(curve_table[128 * 256 + j], j);
        EXPECT_EQ(curve_table[255 * 256 + j], 255);
    }
}

TEST_F(TablesTest, ApplyCurveAndFillCoverExactlyTheFramebuffer) {
    // The extra pixel at index 64000 is a sentinel: it must survive both operations untouched.
    std::vector<uint32_t> pixels(64001);
    // The A5 top byte shows that apply_curve leaves the top byte alone.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xA5000000u | uint32_t(i * 77777u & 0xFFFFFF);
    const std::vector<uint32_t> original = pixels;
    apply_curve(pixels.data(), 127);
    apply_curve(pixels.data(), 128);
    EXPECT_EQ(pixels, original);
    // Curve row 0 zeroes all three colour channels but keeps the A5 top byte.
    apply_curve(pixels.data(), 0);
    for (int32_t i = 0; i < 64000; ++i) ASSERT_EQ(pixels[i], 0xA5000000u) << i;
    EXPECT_EQ(pixels[64000], original[64000]);

    // fill_pixels writes the whole word, so the top byte becomes 00.
    fill_pixels(pixels.data(), 0x00ABCDEF);
    for (int32_t i = 0; i < 64000; ++i) ASSERT_EQ(pixels[i], 0x00ABCDEFu);
    EXPECT_EQ(pixels[64000], original[64000]);
}

} // namespace

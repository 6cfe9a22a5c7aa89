// The zoom fade's taps and weights, and the heat overlay's picture choice and masked blend.
#include "player/resources/texture.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/random.h"
#include "player/runtime/tables.h"
#include "player/scenes/heat_overlay.h"
#include "player/scenes/zoom_fade.h"
#include "tests/scenes/scenes_2d_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

struct ZoomTest : ::testing::Test {
    EffectRuntime runtime;
    std::vector<uint32_t> source = std::vector<uint32_t>(64000);
    void SetUp() override {
        effect_runtime_start(&runtime);
        zoom_fade_init();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                source[y * 320 + x] = uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(x ^ y);
    }
    uint32_t at(int x, int y) const { return runtime.frame[y * 320 + x]; }
};

// The four-tap sum at source point (c, b) in 1/256 pixel.
uint32_t four_tap(const std::vector<uint32_t>& source, int32_t c, int32_t b) {
    const uint32_t fy = b & 255, fx = c & 255;
    const uint32_t* q = &source[(b >> 8) * 320 + (c >> 8)];
    uint32_t expected = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t sum = (q[0] >> shift & 255) * (256 - fx) * (256 - fy) +
                             (q[1] >> shift & 255) * fx * (256 - fy) +
                             (q[320] >> shift & 255) * (256 - fx) * fy + (q[321] >> shift & 255) * fx * fy;
        expected |= (sum >> 16) << shift;
    }
    return expected;
}

// Factor 0.5 shows the middle of the picture, its odd pixels halfway between four source pixels;
// factor 0 holds every point at the centre pixel.
TEST_F(ZoomTest, EveryPixelIsTheFourTapSumOfItsSourcePoint) {
    for (uint32_t& p : source) p = p * 2654435761u | 0xFF000000u; // noisy colours, and a top byte to drop
    for (float f : {0.99975f, 0.73f, 0.5f, 0.12345f, 0.00025f, 0.0f}) {
        zoom_fade_render(runtime.frame.data(), source.data(), f);
        for (int y = 0; y < 200; ++y) {
            const int32_t b = int32_t((100.0 - 100.0 * f + double(f) * y) * 256.0);
            for (int x = 0; x < 320; ++x) {
                const int32_t c = int32_t((160.0 - 160.0 * f + double(f) * x) * 256.0);
                ASSERT_EQ(at(x, y), four_tap(source, c, b)) << "f " << f << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(ZoomTest, AUniformPictureStaysThatColour) {
    std::fill(source.begin(), source.end(), 0x00FF80FF);
    for (float f : {0.99975f, 0.3f, 0.00025f}) {
        zoom_fade_render(runtime.frame.data(), source.data(), f);
        for (uint32_t p : runtime.frame) ASSERT_EQ(p, 0x00FF80FFu) << f;
    }
}

// Outside [0, 1) a source point is held where its taps stay in the picture: below 0 (or not a
// number) at 0, beyond the last pixel pair at the last one.
TEST_F(ZoomTest, FactorsOutsideTheRangeKeepTheirTapsInsideThePicture) {
    source[0] = 0x00ABCDEF; // a colour of its own where points are held at the top-left
    const auto held = [](double value, int32_t size) {
        const double last = double((size - 1) * 256 - 1);
        return !(value >= 0.0) ? 0 : value > last ? int32_t(last) : int32_t(value);
    };
    for (float f : {1.0f, 2.5f, 3.0f, -1.0f, -0.0001f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
        zoom_fade_render(runtime.frame.data(), source.data(), f);
        for (int y = 0; y < 200; ++y) {
            const int32_t b = held((100.0 - 100.0 * f + double(f) * y) * 256.0, 200);
            for (int x = 0; x < 320; ++x) {
                const int32_t c = held((160.0 - 160.0 * f + double(f) * x) * 256.0, 320);
                ASSERT_EQ(at(x, y), four_tap(source, c, b)) << "f " << f << " at " << x << "," << y;
            }
        }
    }
}

struct HeatTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    const uint32_t* norm;
    const uint32_t* norm2;
    void SetUp() override {
        picture_write("norm.jpg", 320, 200, [](int, int) { return 0x00204060u; });
        picture_write("norm2.jpg", 320, 200, [](int, int) { return 0x00604020u; });
        // The heat picture: black but for a white block in rows 0-63 of columns 256-319.
        picture_write("heet.jpg", 320, 200, [](int x, int y) { return x >= 256 && y < 64 ? 0xFFFFFFu : 0u; });
        effect_runtime_start(&runtime);
        heat_overlay_init();
        int32_t w, h;
        norm = texture_load("norm.jpg", &w, &h);
        norm2 = texture_load("norm2.jpg", &w, &h);
    }
};

TEST_F(HeatTest, PictureTableFollowsTheRows) {
    const uint32_t ones[] = {4, 9, 14, 17, 20, 25, 30, 31, 36, 41, 46, 51, 68};
    const uint32_t zeros[] = {0, 3, 10, 13, 18, 19, 26, 29, 32, 35, 42, 45, 52, 63, 64};
    for (uint32_t row : ones) EXPECT_EQ(heat_overlay_picture(row), 1) << row;
    for (uint32_t row : zeros) EXPECT_EQ(heat_overlay_picture(row), 0) << row;
}

TEST_F(HeatTest, TheOverlayAddsOnlyWhereTheHeatPictureIsLit) {
    random_reset();
    for (uint32_t row : {3u, 4u}) {
        music_row = row;
        heat_overlay_render(fb);
        const uint32_t* picture = row == 4 ? norm2 : norm;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 256; ++x) ASSERT_EQ(fb[y * 320 + x], picture[y * 320 + x]) << x << "," << y;
        for (int y = 64; y < 200; ++y)
            for (int x = 256; x < 320; ++x) ASSERT_EQ(fb[y * 320 + x], picture[y * 320 + x]) << x << "," << y;
        // White heat at any curve row from 100 up stays bright: the sum saturates in every channel
        // that the picture already has above the darkening.
        EXPECT_GT(fb[300] & 0xFF, picture[300] & 0xFF);
        EXPECT_GT(fb[300] >> 16 & 0xFF, picture[300] >> 16 & 0xFF);
    }
}

TEST_F(HeatTest, EachFrameDrawsOneRandomNumber) {
    random_reset();
    for (int i = 0; i < 5; ++i) heat_overlay_render(fb);
    const int32_t after_five = random_next();
    random_reset();
    for (int i = 0; i < 5; ++i) random_next();
    EXPECT_EQ(random_next(), after_five);
}

// Each frame's curve row, worked out here from the generator's formula, lights the heat picture
// channel by channel before it is added with saturation; black heat leaves the picture alone.
TEST_F(HeatTest, EachFramesCurveRowLightsTheHeatBeforeTheBlend) {
    picture_write("heet.jpg", 320, 200, [](int x, int y) {
        if (x < 200 || y >= 160) return 0u;
        const uint32_t grey = 0x30 + uint32_t((x / 8 + y / 8) % 10) * 0x14;
        return grey << 16 | grey << 8 | grey;
    });
    heat_overlay_init();
    int32_t w, h;
    const uint32_t* heat = texture_load("heet.jpg", &w, &h);
    random_reset();
    uint32_t state = 1;
    bool darker = false, lighter = false;
    for (int frame = 0; frame < 12; frame++) {
        music_row = uint32_t(frame * 5);
        heat_overlay_render(fb);
        state = state * 214013u + 2531011u;
        const uint32_t row = ((state >> 16) & 0x7FFF) % 56 + 100;
        darker |= row < 127;
        lighter |= row > 128;
        const uint8_t* curve = curve_table + row * 256;
        const uint32_t* picture = heat_overlay_picture(music_row) ? norm2 : norm;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int i = y * 320 + x;
                uint32_t expected = picture[i];
                if (x >= 200 && heat[i] != 0) {
                    expected = 0;
                    for (int shift : {16, 8, 0}) {
                        const uint32_t sum = (picture[i] >> shift & 255) + curve[heat[i] >> shift & 255];
                        expected |= std::min(sum, 255u) << shift;
                    }
                }
                ASSERT_EQ(fb[i], expected)
                    << "frame " << frame << " curve row " << row << " at " << x << "," << y;
            }
    }
    EXPECT_TRUE(darker && lighter);
}

TEST_F(HeatTest, PicturesOfTheWrongSizeAreAFatalError) {
    picture_write("norm2.jpg", 300, 200, [](int, int) { return 0u; });
    EXPECT_EQ(fatal_message([] { heat_overlay_init(); }), "norm2.jpg is 300x200, expected 320x200");
}

} // namespace

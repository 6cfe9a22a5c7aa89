// The warp scene: the shade map, the picture unbent at amplitude 0 and bent at later clocks, and
// the shade's lighting.
#include "platform/clock.h"
#include "player/resources/texture.h"
#include "player/runtime/music.h"
#include "player/runtime/tables.h"
#include "player/scenes/warp_scene.h"
#include "tests/scenes/scenes_2d_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct WarpTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    const uint32_t* picture;
    void SetUp() override {
        // A picture whose red and green name the texel, and a shade map dark on the left edge,
        // full elsewhere.
        picture_write("atg7.jpg", 256, 256,
                      [](int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x80u; });
        picture_write("mulmap.jpg", 320, 200, [](int x, int) { return x < 16 ? 0u : 0xFFFFFFu; });
        effect_runtime_start(&runtime);
        // The show clock stands at 0: amplitude 0, level from 128 at shade 0 up toward 254.
        clock_use_virtual(true);
        show_clock_start();
        warp_scene_init();
        int32_t w, h;
        picture = texture_load("atg7.jpg", &w, &h);
    }
    // The texel that screen pixel (x, y) shows while the show clock stands at 0.
    uint32_t texel_at_clock_zero(int x, int y) const {
        const int32_t level = int32_t(128.0 + warp_scene_shade(x, y) * (126.0 * 0.00390625));
        const int32_t bend = (84 * level) >> 8;
        return picture[((bend + y - x) & 255) * 256 + ((bend + x + y) & 255)];
    }
    void TearDown() override { clock_use_virtual(false); }
};

TEST_F(WarpTest, ShadeMapFallsOffTowardTheCorners) {
    EXPECT_EQ(warp_scene_shade(159, 99), 254); // one below the map's 255 even at the centre
    EXPECT_EQ(warp_scene_shade(160, 100), 254);
    EXPECT_EQ(warp_scene_shade(319, 0), 10); // about 4 % in the corners
    EXPECT_EQ(warp_scene_shade(319, 199), 10);
    EXPECT_EQ(warp_scene_shade(0, 100), 0); // dark in the map
}

TEST_F(WarpTest, ShadesOf127And128ShowTheTexelUnchanged) {
    warp_scene_render(runtime.frame.data());
    int found = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 16; x < 320; ++x) {
            const int32_t m = warp_scene_shade(x, y);
            if (m != 127 && m != 128) continue;
            EXPECT_EQ(runtime.frame[y * 320 + x], texel_at_clock_zero(x, y)) << x << "," << y;
            found++;
        }
    }
    EXPECT_GT(found, 0);
}

// Every pixel against the frame worked out here from the effect's formulas: at clock 0, where the
// amplitude is 0 and the picture is shifted without bending, then at clocks where amp, u, v and w
// all differ from 0. Where the shade map is dark the frame is black.
TEST_F(WarpTest, EachClockBendsShiftsAndLightsThePicture) {
    uint64_t now_ms = 0;
    for (uint64_t at_ms : {0u, 700u, 2345u, 5900u, 31000u, 46999u}) {
        clock_advance((at_ms - now_ms) * 1000);
        now_ms = at_ms;
        const double t = 4.0 * double(at_ms); // the show clock counts 4 a millisecond
        ASSERT_EQ(show_clock(), int32_t(t));

        const float amp = float(83.0 * std::sin(0.0004799 * t));
        const float pi_128 = 0.024543693f;
        int32_t wave[256], level[256];
        for (int i = 0; i < 256; i++) wave[i] = int32_t(amp * std::sin((i + amp) * double(pi_128)) + 84.0);
        const float a = float(128.0 + 126.0 * std::sin(0.00063 * t));
        const double b = 128.0 + 126.0 * std::cos(0.00063 * t);
        for (int i = 0; i < 256; i++) level[i] = int32_t(a + i * ((b - a) * 0.00390625));
        const int32_t u = int32_t(0.06 * t) & 255, v = int32_t(0.041 * t) & 255,
                      w = int32_t(0.0444 * t) & 255;
        ASSERT_TRUE(at_ms == 0 || (int32_t(amp) != 0 && u != 0 && v != 0 && w != 0)) << at_ms;

        warp_scene_render(runtime.frame.data());
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                const int32_t m = warp_scene_shade(x, y);
                const int32_t row = (((wave[(x + v - 128) & 255] * level[m]) >> 8) + y - x) & 255;
                const int32_t column = (((wave[(u + y - w) & 255] * level[m]) >> 8) + x + y) & 255;
                const uint32_t p = picture[row * 256 + column];
                const uint8_t* curve = curve_table + m * 256;
                const uint32_t expected = uint32_t(curve[p >> 16 & 255]) << 16 |
                                          uint32_t(curve[p >> 8 & 255]) << 8 | curve[p & 255];
                ASSERT_EQ(runtime.frame[y * 320 + x], expected) << at_ms << " ms, at " << x << "," << y;
                if (m == 0) {
                    ASSERT_EQ(expected, 0u) << at_ms << " ms, at " << x << "," << y;
                }
            }
    }
}

TEST_F(WarpTest, PicturesOfTheWrongSizeAreAFatalError) {
    picture_write("mulmap.jpg", 320, 240, [](int, int) { return 0u; });
    EXPECT_EQ(fatal_message([] { warp_scene_init(); }), "mulmap.jpg is 320x240, expected 320x200");
}

} // namespace

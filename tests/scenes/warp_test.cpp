// The warp scene: the shade map, the unbent picture at amplitude 0, and the shade's lighting.
#include "platform/clock.h"
#include "player/resources/texture.h"
#include "player/runtime/music.h"
#include "player/runtime/tables.h"
#include "player/scenes/warp_scene.h"
#include "tests/scenes/scenes_2d_support.h"

#include <gtest/gtest.h>

namespace {

struct WarpTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    const uint32_t* picture;
    void SetUp() override {
        // A tiling picture of 16x16 checks, and a shade map dark on the left edge, full elsewhere.
        picture_write("atg7.jpg", 256, 256, [](int x, int y) { return ((x / 16 + y / 16) & 1) ? 0xFFFFFFu : 0x0000FFu; });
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
    void TearDown() override {
        clock_use_virtual(false);
    }
};

TEST_F(WarpTest, ShadeMapFallsOffTowardTheCorners) {
    EXPECT_EQ(warp_scene_shade(159, 99), 254); // one below the map's 255 even at the centre
    EXPECT_EQ(warp_scene_shade(160, 100), 254);
    EXPECT_EQ(warp_scene_shade(319, 0), 10);   // about 4 % in the corners
    EXPECT_EQ(warp_scene_shade(319, 199), 10);
    EXPECT_EQ(warp_scene_shade(0, 100), 0);    // dark in the map
}

TEST_F(WarpTest, AmplitudeZeroShiftsThePictureWithoutBendingIt) {
    warp_scene_render(runtime.frame.data());
    for (int y : {0, 57, 100, 199}) {
        for (int x : {0, 15, 16, 100, 160, 300, 319}) {
            const int32_t m = warp_scene_shade(x, y);
            const uint32_t p = texel_at_clock_zero(x, y);
            const uint8_t* curve = curve_table + m * 256;
            const uint32_t expected = uint32_t(curve[p >> 16 & 255]) << 16 | uint32_t(curve[p >> 8 & 255]) << 8 | curve[p & 255];
            EXPECT_EQ(runtime.frame[y * 320 + x], expected) << x << "," << y;
            if (m == 0) {
                EXPECT_EQ(runtime.frame[y * 320 + x], 0u);
            }
            if (m == 127 || m == 128) {
                EXPECT_EQ(runtime.frame[y * 320 + x], p);
            }
        }
    }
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

TEST_F(WarpTest, PicturesOfTheWrongSizeAreAFatalError) {
    picture_write("mulmap.jpg", 320, 240, [](int, int) { return 0u; });
    EXPECT_EQ(fatal_message([] { warp_scene_init(); }), "mulmap.jpg is 320x240, expected 320x200");
}

} // namespace

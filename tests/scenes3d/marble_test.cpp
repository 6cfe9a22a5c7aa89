// The radial streak (its tables, the pixel formula, the sweep order against a plain rendering of
// the algorithm, border centres and large scales) and the marble scene's beat and tumble.
#include "player/engine3d/scene.h"
#include "player/runtime/music.h"
#include "player/scenes/marble_scene.h"
#include "tests/scenes3d/scenes3d_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// A linear congruential step per pixel; seed >> 8 keeps the top 24 bits, so each pixel's top byte
// is zero. The same seed always gives the same frame.
std::vector<uint32_t> random_frame(uint32_t seed) {
    std::vector<uint32_t> frame(64000);
    for (uint32_t& p : frame) {
        seed = seed * 1664525u + 1013904223u;
        p = seed >> 8;
    }
    return frame;
}

// The streak pixel by pixel as written down: four weights a channel, the four sweeps in turn,
// taps outside the frame moved to its edge.
void streak_by_the_book(std::vector<uint32_t>& f, int cx, int cy, float sx, float sy) {
    // Clamps each tap to the nearest frame pixel, so a tap past the border repeats the edge row or
    // column.
    auto at = [&](int x, int y) {
        x = std::min(std::max(x, 0), 319);
        y = std::min(std::max(y, 0), 199);
        return f[y * 320 + x];
    };
    auto update = [&](int x, int y) {
        // Distance from the centre times the scale, in 1/256 pixel: at cx 160 and sx 0.023873, x
        // 319 gives 159 × 0.023873 × 256 = 971.7, truncated to 971, so ix 3 and fx 203.
        const int col = int(float(std::abs(x - cx)) * sx * 256.0f),
                  row = int(float(std::abs(y - cy)) * sy * 256.0f);
        const int ix = col >> 8, fx = col & 255, iy = row >> 8, fy = row & 255;
        // These signs point each tap toward the centre in every quadrant; on the centre row the
        // row displacement and its fraction are 0, so hy has no effect there.
        const int hx = x >= cx ? -1 : 1;
        const int hy = ((y >= cy && x >= cx) || (y > cy && x < cx)) ? -1 : 1;
        const uint32_t p0 = at(x + hx * ix, y + hy * iy), px = at(x + hx * (ix + 1), y + hy * iy);
        const uint32_t py = at(x + hx * ix, y + hy * (iy + 1)),
                       pxy = at(x + hx * (ix + 1), y + hy * (iy + 1));
        uint32_t result = 0;
        for (int shift : {0, 8, 16}) {
            auto c = [&](uint32_t p) { return uint32_t((p >> shift) & 255); };
            // The bilinear weights sum to 65536, so the shift by 16 gives a channel value from 0
            // to 255.
            const uint32_t s = (c(p0) * (256 - fx) * (256 - fy) + c(px) * fx * (256 - fy) +
                                c(py) * (256 - fx) * fy + c(pxy) * fx * fy) >>
                               16;
            // The new value is one sixteenth old plus fifteen sixteenths taps; a black pixel among
            // white taps gives (0 + 15 × 255) >> 4 = 239. The top byte is not carried over.
            result |= ((c(f[y * 320 + x]) + 15 * s) >> 4) << shift;
        }
        f[y * 320 + x] = result;
    };
    // When the centre lies in the frame, the four sweeps cover each pixel once, each moving away
    // from the centre. Updates are in place, so taps nearer the centre mostly read pixels already
    // rewritten, and the order changes the result.
    for (int y = cy; y <= 199; y++)
        for (int x = cx; x <= 319; x++) update(x, y);
    for (int y = cy - 1; y >= 0; y--)
        for (int x = cx; x <= 319; x++) update(x, y);
    for (int y = cy; y >= 0; y--)
        for (int x = cx - 1; x >= 0; x--) update(x, y);
    for (int y = cy + 1; y <= 199; y++)
        for (int x = cx - 1; x >= 0; x--) update(x, y);
}

TEST(RadialStreak, TablesHoldTheDisplacementsInSixteenthsOfAPixel) {
    std::vector<uint32_t> frame(64000);
    radial_streak(frame.data(), 160, 100, 0.023873f, 0.023873f);
    const int32_t* col = radial_streak_columns();
    const int32_t* row = radial_streak_rows();
    EXPECT_EQ(col[0], 977); // 3.82 pixels: ix 3, fx 209
    EXPECT_EQ(col[319], 971);
    EXPECT_EQ(col[159], 6);
    EXPECT_EQ(col[161], 6);
    EXPECT_EQ(col[160], 0);
    EXPECT_EQ(row[0], 611); // 2.39 pixels: iy 2, fy 99
    EXPECT_EQ(row[199], 605);
    EXPECT_EQ(row[100], 0);
    // Doubling the scale roughly doubles each entry: 160 × 0.047746 × 256 = 1955.6.
    radial_streak(frame.data(), 160, 100, 0.047746f, 0.047746f);
    EXPECT_EQ(col[0], 1955);
    EXPECT_EQ(row[0], 1222);
}

TEST(RadialStreak, MatchesTheAlgorithmPixelForPixel) {
    const struct {
        int cx, cy;
        float sx, sy;
    } cases[] = {
        {160, 100, 0.023873f, 0.023873f},
        {160, 100, 0.047746f, 0.047746f},
        {37, 150, 0.5f, 0.2f},
        {1, 1, 0.9f, 0.99f},
        {318, 198, 0.3f, 0.6f},
        {160, 100, 0.0f, 0.7f},
        // On the border and beyond the unit scale the taps are kept inside the frame.
        {0, 0, 0.9f, 0.9f},
        {319, 199, 0.5f, 0.5f},
        {0, 199, 0.4f, 0.4f},
        {319, 0, 0.2f, 0.8f},
        {160, 100, 1.5f, 3.0f},
    };
    // The library and the reference run on copies of the same seeded frame, so any mismatch comes
    // from the formula, the clamping or the sweep order.
    for (const auto& c : cases) {
        std::vector<uint32_t> frame = random_frame(uint32_t(c.cx * 1000 + c.cy));
        std::vector<uint32_t> expected = frame;
        radial_streak(frame.data(), c.cx, c.cy, c.sx, c.sy);
        streak_by_the_book(expected, c.cx, c.cy, c.sx, c.sy);
        int32_t wrong = 0;
        for (int i = 0; i < 64000; i++) wrong += frame[i] != expected[i];
        EXPECT_EQ(wrong, 0) << c.cx << "," << c.cy << " " << c.sx << "," << c.sy;
    }
}

TEST(RadialStreak, PixelsWithoutDisplacementKeepTheirValue) {
    std::vector<uint32_t> frame = random_frame(7);
    const std::vector<uint32_t> before = frame;
    // With zero scales every displacement and fraction is 0, so the taps are the pixel itself and
    // (c + 15c) >> 4 = c.
    radial_streak(frame.data(), 160, 100, 0.0f, 0.0f);
    EXPECT_EQ(frame, before);
    radial_streak(frame.data(), 160, 100, 0.047746f, 0.047746f);
    EXPECT_EQ(frame[100 * 320 + 160], before[100 * 320 + 160]);
}

TEST(RadialStreak, DarkPixelAmongFullTapsBecomes239) {
    std::vector<uint32_t> frame(64000, 0xFFFFFF);
    for (int i : {0, 5 * 320 + 300, 199 * 320 + 20}) frame[i] = 0;
    radial_streak(frame.data(), 160, 100, 0.023873f, 0.023873f);
    for (int i : {0, 5 * 320 + 300, 199 * 320 + 20}) EXPECT_EQ(frame[i], 0xEFEFEFu) << i;
    // A white pixel among white taps stays at (255 + 15 × 255) >> 4 = 255.
    EXPECT_EQ(frame[100 * 320 + 10], 0xFFFFFFu);
}

TEST(RadialStreak, CentreRowSmearsOnlyAcrossAndCentreColumnOnlyDown) {
    std::vector<uint32_t> frame(64000, 0);
    for (int x = 0; x < 320; x++) frame[99 * 320 + x] = frame[101 * 320 + x] = 0xFFFFFF;
    radial_streak(frame.data(), 160, 100, 0.047746f, 0.047746f);
    // Row 100 is the centre row, whose taps never leave it, so it stays black despite the white
    // rows beside it.
    for (int x = 0; x < 320; x++) EXPECT_EQ(frame[100 * 320 + x], 0u) << x;
    EXPECT_NE(frame[102 * 320 + 10], 0u); // the rows beyond do take the bright rows in

    std::fill(frame.begin(), frame.end(), 0);
    for (int y = 0; y < 200; y++) frame[y * 320 + 159] = frame[y * 320 + 161] = 0xFFFFFF;
    radial_streak(frame.data(), 160, 100, 0.047746f, 0.047746f);
    for (int y = 0; y < 200; y++) EXPECT_EQ(frame[y * 320 + 160], 0u) << y;
    // At (163, 10) both tap columns, 162 and 163, start black; it lights only because column 162
    // in rows 14 and 15 was already streaked from white column 161 earlier in the same sweep.
    EXPECT_NE(frame[10 * 320 + 163], 0u);
}

TEST(RadialStreak, CentresOffTheFrameAndHugeScalesStayInsideTheFrame) {
    // Every tap is kept inside the frame: a white frame has only white taps and stays white, and
    // zero scales leave every pixel as it was.
    for (const auto& centre :
         {std::pair{-40, 100}, std::pair{160, -1}, std::pair{320, 200}, std::pair{500, -900}}) {
        for (float scale : {0.5f, 1.0f, 1e9f, -3.0f, NAN}) {
            std::vector<uint32_t> white(64000, 0xFFFFFF);
            radial_streak(white.data(), centre.first, centre.second, scale, scale);
            EXPECT_EQ(std::count(white.begin(), white.end(), 0xFFFFFFu), 64000)
                << centre.first << "," << centre.second << " " << scale;
        }
        std::vector<uint32_t> frame = random_frame(uint32_t(centre.first + 1000));
        const std::vector<uint32_t> before = frame;
        radial_streak(frame.data(), centre.first, centre.second, 0.0f, 0.0f);
        EXPECT_EQ(frame, before) << centre.first << "," << centre.second;
    }
}

struct MarbleTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    uint32_t* frame = nullptr;
    void SetUp() override {
        marble_files_write();
        scenes3d_start(&runtime);
        frame = runtime.frame.data();
        marble_scene_init();
    }
    void TearDown() override { scenes3d_stop(); }
};

TEST_F(MarbleTest, MarkedRowsDoubleTheStreak) {
    const std::set<uint32_t> marks_a = {0, 3, 15, 17, 19, 21, 23, 25, 27, 29, 31, 35, 47, 51, 63};
    const std::set<uint32_t> marks_b = {3, 11, 13, 15, 19, 27, 29, 31, 35, 38, 39, 41, 43, 45};
    // Two passes of 128 rows check that the marks repeat every 64 rows; 977 and 1955 are the
    // column-0 entries of the base and doubled scales.
    for (uint32_t row = 0; row < 128; row++) {
        music_row = row;
        // After 1000 clock steps an earlier pulse has fallen back to 977, as the next test shows,
        // so each check sees only its own row's mark.
        clock_move(1000);
        marble_scene_render_a(frame);
        EXPECT_EQ(radial_streak_columns()[0], marks_a.count(row & 63) ? 1955 : 977) << "A row " << row;
        clock_move(1000);
        marble_scene_render_b(frame);
        EXPECT_EQ(radial_streak_columns()[0], marks_b.count(row & 63) ? 1955 : 977) << "B row " << row;
    }
}

TEST_F(MarbleTest, StreakPulseFallsBackAndIsSharedByBothRenders) {
    clock_move(20000);
    music_row = 0;
    marble_scene_render_a(frame);
    music_row = 1;
    clock_move(500);
    // Row 1 is not marked for render_b, yet 500 steps after render_a's marked row 0 the entry is
    // still above 977, so both renders share the pulse.
    marble_scene_render_b(frame);
    // p = 1.5: s = 0.0358095, 160 columns of it = 5.73 pixels.
    EXPECT_EQ(radial_streak_columns()[0], 1466);
    clock_move(500);
    // 1000 steps after the mark the pulse has fallen back to the base 977.
    marble_scene_render_b(frame);
    EXPECT_EQ(radial_streak_columns()[0], 977);
}

TEST_F(MarbleTest, SphereTumblesByTheClockAndFillsTheMiddle) {
    const MeshObject* sphere = marble_scene_scene()->objects[0];
    EXPECT_EQ(sphere->vertex_count, 400);
    music_row = 1;
    for (int32_t clock : {0, 4000, 123456}) {
        clock_move(clock - show_clock());
        std::fill(runtime.frame.begin(), runtime.frame.end(), 0x00FF00FFu);
        marble_scene_render_a(frame);
        const double t = clock;
        EXPECT_NEAR(sphere->rotation[0], 50.0 * std::sin(0.0001 * t) + 0.01 * t, 1e-3);
        EXPECT_NEAR(sphere->rotation[1], 38.0 * std::cos(0.00007 * t) + 0.00887 * t, 1e-3);
        EXPECT_NEAR(sphere->rotation[2], 30.0 * std::sin(0.0000881 * t) + 0.00967 * t, 1e-3);
        // Cleared first; the sphere (radius 150 at 512) covers the middle, and only its streaks
        // reach the corners, fainter by far.
        EXPECT_EQ(std::count(runtime.frame.begin(), runtime.frame.end(), 0x00FF00FFu), 0);
        for (int corner : {0, 319, 199 * 320, 63999}) {
            // Blue at each corner stays under half of its value at the centre and at (100, 100).
            EXPECT_LT(2 * (frame[corner] & 255), frame[100 * 320 + 160] & 255) << corner;
            EXPECT_LT(2 * (frame[corner] & 255), frame[100 * 320 + 100] & 255) << corner;
        }
    }
}

} // namespace

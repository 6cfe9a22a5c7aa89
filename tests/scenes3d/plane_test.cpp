// The plane scene: the feedback capture's row and column mapping, the scrolling strip and its
// wrap, a whole frame (feedback assignment, strip added after the capture, camera set after the
// render), and bad input files.
#include "player/engine3d/scene.h"
#include "player/resources/texture.h"
#include "player/runtime/music.h"
#include "player/runtime/tables.h"
#include "player/scenes/plane_scene.h"
#include "tests/scenes3d/scenes3d_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct PlaneTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    uint32_t* frame = nullptr;
    const uint32_t* scroll = nullptr;
    void SetUp() override {
        plane_files_write();
        scenes3d_start(&runtime);
        frame = runtime.frame.data();
        plane_scene_init();
        int32_t w, h;
        scroll = texture_load("scroll.jpg", &w, &h);
    }
    void TearDown() override {
        free(const_cast<uint32_t*>(scroll));
        scenes3d_stop();
    }

    uint32_t scroll_blue(int32_t row, int32_t column) const { return scroll[row * 2000 + column] & 255; }
    static uint32_t grey(uint32_t g) { return (g << 16) | (g << 8) | g; }
};

TEST_F(PlaneTest, CaptureScalesTheFrameUpsideDown) {
    for (int32_t y = 0; y < 200; y++)
        for (int32_t x = 0; x < 320; x++) frame[y * 320 + x] = uint32_t(y * 1000 + x);
    plane_scene_capture(frame);
    const uint32_t* texture = plane_scene_feedback();
    auto row_of = [&](int v) { return int32_t(texture[v * 256] / 1000); };
    auto column_of = [&](int u) { return int32_t(texture[u] % 1000); };
    EXPECT_EQ(row_of(0), 199);
    EXPECT_EQ(row_of(1), 199);
    EXPECT_EQ(row_of(2), 198);
    EXPECT_EQ(row_of(255), 0);
    EXPECT_EQ(column_of(0), 0);
    EXPECT_EQ(column_of(3), 3);
    EXPECT_EQ(column_of(4), 5);
    EXPECT_EQ(column_of(255), 318);
    std::set<int32_t> rows, columns;
    for (int v = 0; v < 256; v++) rows.insert(row_of(v));
    for (int u = 0; u < 256; u++) columns.insert(column_of(u));
    EXPECT_EQ(rows.size(), 200u); // every frame row
    for (int32_t x = 0; x < 320; x++) EXPECT_EQ(columns.count(x), (x % 5 == 4 || x == 319) ? 0u : 1u) << x;
    // Each texel takes its row and its column independently.
    for (int v : {0, 77, 128, 255})
        for (int u : {0, 100, 201, 255})
            EXPECT_EQ(texture[v * 256 + u], uint32_t(row_of(v) * 1000 + column_of(u)));
}

// Far travels keep their place in the period (2^60 is 736 modulo 1680); one that is not a number
// or infinite shows the start.
TEST_F(PlaneTest, StripShowsTheScrollAtItsTravel) {
    const struct {
        double travel;
        int32_t whole;     // first scroll column
        uint32_t fraction; // weight of the column to its right
    } cases[] = {
        {0.0, 0, 0},      {0.5, 1, 128},        {27.0, 27, 0},    {100.25, 101, 64}, {1679.0, 1679, 0},
        {1679.5, 0, 128}, {1680.0, 0, 0},       {1700.0, 20, 0},  {0x1p60, 736, 0},  {-0x1p60, 944, 0},
        {1e300, 960, 0},  {std::nan(""), 0, 0}, {HUGE_VAL, 0, 0}, {-HUGE_VAL, 0, 0},
    };
    for (const auto& c : cases) {
        plane_scene_strip_build(c.travel);
        const uint32_t* strip = plane_scene_strip();
        for (int32_t r : {0, 13, 39}) {
            for (int32_t col : {0, 1, 160, 318, 319}) {
                const uint32_t a = scroll_blue(r, c.whole + col), b = scroll_blue(r, c.whole + col + 1);
                EXPECT_EQ(strip[r * 320 + col], grey((b * c.fraction + a * (256 - c.fraction)) >> 8))
                    << c.travel << " row " << r << " column " << col;
            }
        }
    }
}

TEST_F(PlaneTest, FrameFeedsItselfBackAndAddsTheStripAfterwards) {
    const Scene* scene = plane_scene_scene();
    const uint32_t* atg7 = scene->objects[1]->texture;
    EXPECT_EQ(scene->objects[0]->texture, atg7);
    plane_scene_start_time = show_clock();
    for (int32_t n = 0; n < 3; n++) {
        clock_move(1000); // 27 pixels of travel a frame
        // Left-overs of an earlier scene are cleared away.
        std::fill(runtime.frame.begin(), runtime.frame.end(), 0x00FF00FFu);
        plane_scene_render(frame);
        EXPECT_EQ(scene->objects[0]->texture, plane_scene_feedback());
        EXPECT_EQ(scene->objects[1]->texture, atg7);

        // Where the capture sampled the frame: above the strip as drawn, under it the sum.
        const uint32_t* texture = plane_scene_feedback();
        const uint32_t* strip = plane_scene_strip();
        int32_t lit = 0;
        for (int v = 0; v < 256; v++) {
            const int32_t y = 199 - (v * 200) / 256;
            for (int u = 0; u < 256; u++) {
                const int32_t x = (u * 320) / 256;
                const uint32_t drawn = texture[v * 256 + u];
                lit += drawn != 0;
                const uint32_t expected =
                    (y >= 150 && y < 190) ? add_saturated(drawn, strip[(y - 150) * 320 + x]) : drawn;
                ASSERT_EQ(frame[y * 320 + x], expected) << x << "," << y;
            }
        }
        EXPECT_GT(lit, 256 * 128); // the floor fills most of the view
        EXPECT_EQ(std::count(runtime.frame.begin(), runtime.frame.end(), 0x00FF00FFu), 0);
        // The strip scrolled 27 pixels a frame.
        EXPECT_EQ(strip[20 * 320], grey(scroll_blue(20, 27 * (n + 1))));
        // The camera for the next frame, from this frame's clock.
        const double t = show_clock();
        EXPECT_NEAR(scene->camera->roll, 30.0 * std::cos(0.000422 * t) + 40.0 * std::sin(0.0003 * t), 1e-3);
        EXPECT_FLOAT_EQ(scene->camera->position[0], 0.0f);
        EXPECT_NEAR(scene->camera->position[1], 270.0 + 30.0 * std::sin(0.0013434 * t), 1e-3);
        EXPECT_FLOAT_EQ(scene->camera->position[2], 0.0f);
    }
}

struct PlaneFileCase {
    int meshes, scroll_width, scroll_height;
    const char* message;
    const char* name;
};

void PrintTo(const PlaneFileCase& c, std::ostream* out) {
    *out << c.name;
}

struct PlaneFiles : ::testing::TestWithParam<PlaneFileCase> {};

TEST_P(PlaneFiles, BadInputEndsTheShowNamingTheFile) {
    TempDir folder;
    EffectRuntime runtime;
    plane_files_write(GetParam().meshes, GetParam().scroll_width, GetParam().scroll_height);
    scenes3d_start(&runtime);
    EXPECT_EQ(fatal_message([] { plane_scene_init(); }), GetParam().message);
    scenes3d_stop();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneFiles,
    ::testing::Values(
        PlaneFileCase{1, 2000, 40, "vlak.3ds has 1 meshes, expected at least 2", "one_mesh"},
        PlaneFileCase{2, 1999, 40, "scroll.jpg is 1999x40, expected at least 2000x40", "narrow_scroll"},
        PlaneFileCase{2, 2000, 39, "scroll.jpg is 2000x39, expected at least 2000x40", "low_scroll"},
        PlaneFileCase{2, 2048, 48, "", "large_scroll"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneScroll, WideScrollPictureIsReadRowByRow) {
    TempDir folder;
    EffectRuntime runtime;
    plane_files_write(2, 2100, 40);
    scenes3d_start(&runtime);
    plane_scene_init();
    int32_t w, h;
    uint32_t* scroll = texture_load("scroll.jpg", &w, &h);
    plane_scene_strip_build(5.0);
    for (int32_t r : {0, 20, 39})
        EXPECT_EQ(plane_scene_strip()[r * 320 + 7] & 255, scroll[r * 2100 + 12] & 255) << r;
    free(scroll);
    scenes3d_stop();
}

} // namespace

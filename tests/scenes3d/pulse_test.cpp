// The pulse scene: its beat tables, the pulse factor over time, the shared beat time, the
// circling camera, drawing without clearing, and bad scene files.
#include "content/model3ds/model3ds.h"
#include "player/engine3d/scene.h"
#include "player/runtime/music.h"
#include "player/scenes/pulse_scene.h"
#include "tests/scenes3d/scenes3d_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

struct PulseTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    uint32_t* frame = nullptr;
    void SetUp() override {
        pulse_files_write();
        scenes3d_start(&runtime);
        frame = runtime.frame.data();
        pulse_scene_init();
    }
    void TearDown() override { scenes3d_stop(); }

    // The factor the first mesh was drawn at: its first vertex lies at x = -40 unscaled.
    static float factor() { return pulse_scene_drawn()->objects[0]->vertices[0] / -40.0f; }
    int32_t pixels_not(uint32_t value) const {
        int32_t n = 0;
        for (uint32_t p : runtime.frame) n += p != value;
        return n;
    }
};

TEST_F(PulseTest, MarkedRowsOfEachTableDoubleTheFirstMesh) {
    const std::set<uint32_t> marks_a = {0, 4, 16, 18, 20, 22, 24, 26, 28, 30, 32, 36, 48, 52};
    const std::set<uint32_t> marks_b = {0, 4, 12, 14, 16, 20, 28, 30, 32, 36, 39, 41, 43, 45};
    // A quarter second between frames lets every pulse die away; rows 64 up repeat the table.
    for (uint32_t row = 0; row < 128; row++) {
        clock_move(1000);
        music_row = row;
        pulse_scene_render_a(frame);
        EXPECT_FLOAT_EQ(factor(), marks_a.count(row & 63) ? 2.0f : 1.0f) << "A row " << row;
        clock_move(1000);
        pulse_scene_render_b(frame);
        EXPECT_FLOAT_EQ(factor(), marks_b.count(row & 63) ? 2.0f : 1.0f) << "B row " << row;
    }
}

TEST_F(PulseTest, FactorFallsFromTwoToOneWithinAQuarterSecond) {
    clock_move(40000);
    music_row = 16;
    // The whole marked row draws at twice the size, the beat time renewed on every frame.
    for (int frame_index = 0; frame_index < 3; frame_index++) {
        pulse_scene_render_a(frame);
        EXPECT_FLOAT_EQ(factor(), 2.0f);
        clock_move(200);
    }
    music_row = 17;
    const struct {
        int32_t counts_after_row; // since the last frame of the marked row
        float factor;
    } cases[] = {{0, 1.8f}, {300, 1.5f}, {800, 1.0f}, {1200, 1.0f}};
    int32_t now = 0;
    for (const auto& c : cases) {
        clock_move(c.counts_after_row - now);
        now = c.counts_after_row;
        pulse_scene_render_a(frame);
        EXPECT_NEAR(factor(), c.factor, 1e-5f) << c.counts_after_row;
    }
}

TEST_F(PulseTest, BeatTimeIsSharedAndMarkTwoOfTableBStartsNoPulse) {
    clock_move(40000);
    music_row = 0;
    pulse_scene_render_a(frame);
    // 125 ms later render B carries on the pulse that render A began ...
    clock_move(500);
    music_row = 1;
    pulse_scene_render_b(frame);
    EXPECT_FLOAT_EQ(factor(), 1.5f);
    // ... and row 38, marked 2 in its table, does not renew it.
    music_row = 38;
    pulse_scene_render_b(frame);
    EXPECT_FLOAT_EQ(factor(), 1.5f);
    clock_move(200);
    pulse_scene_render_b(frame);
    EXPECT_FLOAT_EQ(factor(), 1.3f);
}

TEST_F(PulseTest, BeforeAnyMarkTheFactorReachesOneAfterAThousandCounts) {
    music_row = 1;
    const struct {
        int32_t clock;
        float factor;
    } cases[] = {{0, 2.0f}, {400, 1.6f}, {1000, 1.0f}, {1004, 1.0f}, {100000, 1.0f}};
    int32_t now = 0;
    for (const auto& c : cases) {
        clock_move(c.clock - now);
        now = c.clock;
        pulse_scene_render_a(frame);
        EXPECT_NEAR(factor(), c.factor, 1e-5f) << c.clock;
    }
}

TEST_F(PulseTest, CameraCirclesItsLoadedPosition) {
    // The loader turns the file's (0, -400, 0) into the engine's (0, 0, -400).
    music_row = 1;
    for (int32_t clock : {0, 2000, 5236, 20000}) {
        clock_move(clock - show_clock());
        pulse_scene_render_a(frame);
        const float* p = pulse_scene_drawn()->camera->position;
        EXPECT_NEAR(p[0], 100.0 * std::cos(0.0006 * clock), 1e-3) << clock;
        EXPECT_NEAR(p[1], 100.0 * std::sin(0.000889 * clock), 1e-3) << clock;
        EXPECT_FLOAT_EQ(p[2], -400.0f);
    }
}

TEST_F(PulseTest, DrawsOverTheFrameAndSwellsOnTheBeat) {
    const uint32_t background = 0x123456;
    clock_move(2000);
    // The same clock, so the same camera: first unmarked, then marked.
    int32_t covered[2];
    for (uint32_t row : {1u, 0u}) {
        music_row = row;
        std::fill(runtime.frame.begin(), runtime.frame.end(), background);
        pulse_scene_render_a(frame);
        covered[row == 0] = pixels_not(background);
        EXPECT_EQ(runtime.frame[0], background);
        EXPECT_EQ(runtime.frame[63999], background);
    }
    // Twice the size is four times the area; the small second square stays as it is.
    EXPECT_GT(covered[0], 2000);
    EXPECT_GT(covered[1], 3 * covered[0]);
    EXPECT_LT(covered[1], 4 * covered[0]);
}

struct PulseFileCase {
    int meshes;
    int zwart_width;
    const char* message;
    const char* name;
};

void PrintTo(const PulseFileCase& c, std::ostream* out) {
    *out << c.name;
}

struct PulseFiles : ::testing::TestWithParam<PulseFileCase> {};

TEST_P(PulseFiles, BadInputEndsTheShowNamingTheFile) {
    TempDir folder;
    EffectRuntime runtime;
    pulse_files_write(GetParam().meshes);
    picture_write("zwart.jpg", GetParam().zwart_width, 256, [](int, int) { return 0u; });
    scenes3d_start(&runtime);
    EXPECT_EQ(fatal_message([] { pulse_scene_init(); }), GetParam().message);
    scenes3d_stop();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PulseFiles,
    ::testing::Values(PulseFileCase{1, 256, "19.3ds has 1 meshes, expected at least 2", "one_mesh"},
                      PulseFileCase{2, 128, "zwart.jpg is 128x256, expected 256x256", "narrow_texture"},
                      PulseFileCase{2, 256, "", "good"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

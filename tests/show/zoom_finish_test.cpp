// The stretch that finishes the intro's zoom cycle, on a clock the test moves: it ends within a
// cycle and a frame wherever the stretch before left the cycle, and its last frame is the one before.
#include "platform/clock.h"
#include "platform/system.h"
#include "player/runtime/run_mode.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/runtime/stretch.h"
#include "player/runtime/timeline.h"
#include "player/scenes/zoom_fade.h"
#include "tests/show/stretch_find.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ZoomFinish : ::testing::Test {
    static void SetUpTestSuite() {
        TempDir dir;
        std::filesystem::create_symlink(std::string(TVK_RUN_DIR) + "/part2.dat", "part2.dat");
        platform_init("headless");
        show_run_start({.virtual_time = true, .fps = 60}); // each present moves the clock 1/60 s
        std::string line = "windowed";
        startup(line.data(), SW_SHOWNORMAL);
        display_open(320, 200, true);
        timeline_setup();
    }
};

// Moves the show clock on by counts (4 a millisecond).
void clock_counts(int64_t counts) {
    clock_advance(uint64_t(counts) * 250);
}

TEST_F(ZoomFinish, EndsWithinACycleAndAFrameAndShowsTheFrameBeforeAtTheEnd) {
    const int32_t finish_index = stretch_drawing(zoom_finish_draw);
    ASSERT_EQ(stretch_drawing(zoom_fade_draw, true), finish_index - 1);
    const Stretch& zoom = timeline_stretch(finish_index - 1);
    const Stretch& finish = timeline_stretch(finish_index);
    std::vector<uint32_t> before(64000);
    // Where in its cycle the last frame of the zoom fell (counts come in fours), and the frame rates.
    for (int32_t offset : {0, 4, 2000, 3996}) {
        for (int32_t fps : {60, 7, 1}) {
            const int64_t frame = 4000 / fps;
            zoom_fade_start();
            clock_counts(4000 * 3 + offset);
            zoom.layers[0].draw(fb);
            present_frame(fb);
            clock_counts(frame - 4000 / 60); // the present moved it by a 60th of a second
            if (finish.begin) finish.begin();
            const int32_t start = show_clock();
            int32_t frames = 0;
            int32_t last_drawn = start;
            bool unchanged = false;
            for (; frames < 1000; ++frames) {
                last_drawn = show_clock();
                std::memcpy(before.data(), fb, before.size() * sizeof(uint32_t));
                finish.layers[0].draw(fb);
                present_frame(fb);
                clock_counts(frame - 4000 / 60);
                if (finish.condition()) {
                    unchanged = std::memcmp(before.data(), fb, before.size() * sizeof(uint32_t)) == 0;
                    break;
                }
            }
            const int64_t elapsed = int64_t(last_drawn) - start; // when the frame that ends it was made
            EXPECT_LT(frames, 1000) << "offset " << offset << " fps " << fps << ": the zoom never ends";
            EXPECT_LE(elapsed, 4000 + frame) << "offset " << offset << " fps " << fps;
            EXPECT_TRUE(unchanged) << "offset " << offset << " fps " << fps;
            // A cycle with room left keeps zooming for a while before it ends.
            if (fps == 60 && offset == 2000) {
                EXPECT_GE(frames, 25);
            }
        }
    }
}

} // namespace

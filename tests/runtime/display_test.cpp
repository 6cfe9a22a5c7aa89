// The display: the mode ladder, presenting and the window's keys.
#include "platform/headless.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/screenshot.h"
#include "player/runtime/startup.h"
#include "tests/support/environment_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct DisplayTest : ::testing::Test {
    TempDir dir;
    void SetUp() override { platform_init("headless"); }
    void TearDown() override {
        display_release();
        platform_shutdown();
    }
    void open(const char* options) {
        std::string line = options;
        startup(line.data(), SW_SHOWNORMAL);
        display_open(320, 200, has_option("windowed"));
    }
    void fill(uint32_t value) {
        for (int32_t i = 0; i < fb_pixel_count; ++i) fb[i] = value;
    }
    void key(uintptr_t vk) { window_post_message(display_window(), WM_KEYDOWN, vk, 0); }
};

TEST_F(DisplayTest, FullScreenTakesTheFirstRungAndFlips) {
    open("");
    EXPECT_TRUE(display_state().full_screen);
    EXPECT_EQ(display_state().screen_format, 32);
    EXPECT_TRUE(display_state().flip_chain);
    EXPECT_FALSE(display_state().offscreen_blit);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(row_offset[1999], 1999 * 320);
    const int32_t flips = headless_screen().flips;
    fill(0x00123456);
    present_frame(fb);
    const HeadlessScreen screen = headless_screen();
    EXPECT_EQ(screen.flips, flips + 1);
    ASSERT_EQ(screen.width, 320);
    EXPECT_EQ(screen.bits[0], 0x56);
    EXPECT_EQ(screen.bits[2], 0x12);
}

// Every rung of the ladder, each reached on the screen that leads there: a screen of one depth
// (a 5-5-5 one answers 16-bit requests with 5-5-5 masks), one without 320x200 modes, one that
// takes 640x400 at 15 bits only.
TEST_F(DisplayTest, EveryRungIsReachedOnTheScreenThatLeadsThere) {
    const struct {
        const char* name;
        int32_t screen_bits;
        int32_t smallest_width, smallest_height;
        bool refuse16;
        int32_t format;
        PixelLayout layout;
        int32_t width, height;
        uint32_t white;
    } cases[] = {
        {"32-bit screen", 32, 0, 0, false, 32, PixelLayout::none, 320, 200, 0xFFFFFF},
        {"24-bit screen", 24, 0, 0, false, 24, PixelLayout::none, 320, 200, 0xFFFFFF},
        {"5-6-5 screen", 16, 0, 0, false, 16, PixelLayout::rgb565, 320, 200, 0xFFFF},
        {"5-5-5 screen", 15, 0, 0, false, 15, PixelLayout::rgb555, 320, 200, 0x7FFF},
        {"5-6-5 screen from 640x400", 16, 640, 400, false, FORMAT_16_DOUBLED, PixelLayout::rgb565, 640, 400,
         0xFFFF},
        {"5-5-5 screen from 640x400", 15, 640, 400, false, FORMAT_16_DOUBLED, PixelLayout::rgb555, 640, 400,
         0x7FFF},
        {"15-bit requests only, from 640x400", 15, 640, 400, true, FORMAT_15_DOUBLED, PixelLayout::rgb555,
         640, 400, 0x7FFF},
    };
    for (const auto& c : cases) {
        platform_init("headless");
        headless_set_screen_bits(c.screen_bits);
        headless_set_smallest_mode(c.smallest_width, c.smallest_height);
        if (c.refuse16) headless_set_mode(16, false, FORMAT_RGB555);
        open("");
        EXPECT_EQ(display_state().screen_format, c.format) << c.name;
        EXPECT_EQ(display_state().pixel_layout, c.layout) << c.name;
        fill(0);
        fb[0] = fb[319] = fb[199 * 320] = 0x00FFFFFF;
        present_frame(fb);
        const HeadlessScreen screen = headless_screen();
        ASSERT_EQ(screen.width, c.width) << c.name;
        ASSERT_EQ(screen.height, c.height) << c.name;
        const int32_t bytes = pixel_format_bytes(screen.format);
        auto value_at = [&](int32_t x, int32_t y) {
            const uint8_t* p = screen.bits + size_t(y) * screen.pitch + size_t(x) * bytes;
            uint32_t v = 0;
            for (int32_t i = 0; i < std::min(bytes, 3); ++i) v |= uint32_t(p[i]) << (8 * i);
            return v;
        };
        // Doubled modes show each pixel as a 2x2 block.
        const int32_t scale = c.width / 320;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 0}, std::pair{0, 199}})
            for (int32_t d = 0; d < scale * scale; ++d)
                EXPECT_EQ(value_at(x * scale + d % scale, y * scale + d / scale), c.white)
                    << c.name << " " << x << "," << y;
        EXPECT_EQ(value_at(scale, 0), 0u) << c.name;
        EXPECT_EQ(value_at(0, scale), 0u) << c.name;
        display_release();
    }
}

// The SDL2 backend on SDL's dummy video driver: TVKWIN_SCREEN_BITS gives the emulated screen its
// depth, and a 5-5-5 screen takes the third rung's 16-bit request. The surface on the screen holds
// the frame's colour 0xFF8040 in the screen's layout.
TEST(SdlScreen, ScreenBitsLeadToTheirRung) {
    TempDir dir;
    const EnvironmentSet driver("SDL_VIDEODRIVER", "dummy");
    const struct {
        const char* bits;
        int32_t format;
        PixelLayout layout;
        std::vector<uint8_t> pixel; // the bytes of every pixel on the screen
    } cases[] = {{"32", 32, PixelLayout::none, {0x40, 0x80, 0xFF, 0x00}},
                 {"24", 24, PixelLayout::none, {0x40, 0x80, 0xFF}},
                 {"16", 16, PixelLayout::rgb565, {0x08, 0xFC}},
                 {"15", 15, PixelLayout::rgb555, {0x08, 0x7E}}};
    for (const auto& c : cases) {
        const EnvironmentSet screen_bits("TVKWIN_SCREEN_BITS", c.bits);
        ASSERT_TRUE(platform_init("sdl2")) << platform_error();
        std::string line;
        startup(line.data(), SW_SHOWNORMAL);
        ASSERT_TRUE(display_open(320, 200, false));
        EXPECT_EQ(display_state().screen_format, c.format) << c.bits;
        EXPECT_EQ(display_state().pixel_layout, c.layout) << c.bits;
        EXPECT_TRUE(display_state().flip_chain) << c.bits;
        std::fill(fb, fb + fb_pixel_count, 0x00FF8040u);
        present_frame(fb);
        SurfaceLock lock{};
        ASSERT_TRUE(surface_lock(display_state().primary, &lock)) << c.bits;
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{319, 0}, std::pair{0, 199}, std::pair{319, 199}}) {
            const uint8_t* p = lock.bits + size_t(y) * size_t(lock.pitch) + size_t(x) * c.pixel.size();
            EXPECT_EQ(std::vector<uint8_t>(p, p + c.pixel.size()), c.pixel)
                << c.bits << " at " << x << "," << y;
        }
        surface_unlock(display_state().primary);
        display_release();
        platform_shutdown();
    }
}

TEST_F(DisplayTest, NoRungAtAllStillPresentsSafely) {
    for (int32_t bits : {32, 24, 16, 15}) headless_set_mode(bits, false, FORMAT_RGB32);
    open("");
    fill(0x00FFFFFF);
    present_frame(fb); // nothing to lock: no picture, no crash
    EXPECT_EQ(headless_screen().flips, 0);
}

TEST_F(DisplayTest, WindowedBlitsOntoTheClientRectangle) {
    open("windowed");
    EXPECT_FALSE(display_state().full_screen);
    EXPECT_TRUE(display_state().offscreen_blit);
    EXPECT_EQ(display_state().screen_format, 32);
    window_set_pos(display_window(), true, 200, 100, 648, 418, 0); // the viewer makes the window larger
    present_frame(fb); // the paint message refreshes the client rectangle
    present_frame(fb);
    const Rect dst = headless_screen().last_blit_dst;
    // The whole client area, in the window's own coordinates.
    EXPECT_EQ(dst.left, 0);
    EXPECT_EQ(dst.top, 0);
    EXPECT_EQ(dst.right, 640);
    EXPECT_EQ(dst.bottom, 400);
}

TEST_F(DisplayTest, AnEightBitDesktopShowsNothingButTheShowGoesOn) {
    headless_set_desktop(1024, 768, FORMAT_PAL8);
    open("windowed");
    EXPECT_EQ(display_state().screen_format, 8);
    fill(0x00FFFFFF);
    key(VK_F1);
    present_frame(fb);
    const HeadlessScreen screen = headless_screen();
    for (int32_t i = 0; i < screen.width * screen.height; ++i) ASSERT_EQ(screen.bits[i], 0);
    EXPECT_EQ(screenshot_counter(), 1); // messages are still dispatched
}

TEST_F(DisplayTest, AFailedLockSkipsTheFrameButStillPollsMessages) {
    open("");
    const int32_t flips = headless_screen().flips;
    const int32_t shots = screenshot_counter();
    headless_fail_locks(true);
    key(VK_F1);
    present_frame(fb);
    EXPECT_EQ(headless_screen().flips, flips);
    EXPECT_EQ(screenshot_counter(), shots + 1);
    headless_fail_locks(false);
    headless_lose_surfaces();
    present_frame(fb); // lost surfaces are restored before the lock
    EXPECT_EQ(headless_screen().flips, flips + 1);
}

TEST_F(DisplayTest, KeysOfTheWindowHandler) {
    open("windowed");
    window_set_pos(display_window(), true, 100, 50, 328, 218, 0);
    Rect before;
    window_get_rect(display_window(), &before);

    key('A'); // not a key of the show: nothing changes
    present_frame(fb);
    EXPECT_FALSE(display_state().full_screen);

    key(VK_F2);
    present_frame(fb);
    EXPECT_TRUE(display_state().full_screen);
    EXPECT_TRUE(display_state().flip_chain);
    EXPECT_EQ(display_state().saved_window_rect.left, 100);

    key(VK_F2);
    present_frame(fb);
    EXPECT_FALSE(display_state().full_screen);
    EXPECT_TRUE(display_state().offscreen_blit);
    Rect after;
    window_get_rect(display_window(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);

    key(VK_F2);
    key(VK_F8); // in full screen: back to a window, then the makers' page
    present_frame(fb);
    EXPECT_FALSE(display_state().full_screen);
    EXPECT_STREQ(headless_last_shell_open(), MAKERS_ADDRESS);

    EXPECT_EQ(window_send_message(display_window(), WM_SETCURSOR, 0, 0), 0);
    key(VK_F2);
    present_frame(fb);
    EXPECT_EQ(window_send_message(display_window(), WM_SETCURSOR, 0, 0), 1);

    const int32_t shots = screenshot_counter();
    key(VK_F1);
    present_frame(fb);
    EXPECT_EQ(screenshot_counter(), shots + 1);
    EXPECT_TRUE(std::filesystem::exists("shot   " + std::to_string(shots) + ".tga"));
}

TEST_F(DisplayTest, EscapeAndClosingEndTheShowWithSuccess) {
    open("windowed");
    EXPECT_EXIT(
        {
            key(VK_ESCAPE);
            present_frame(fb);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            window_post_message(display_window(), WM_CLOSE, 0, 0);
            present_frame(fb);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            message_post_quit(0);
            present_frame(fb);
        },
        ::testing::ExitedWithCode(0), "");
}

// Escape and a closed window only ask for the end: the handler returns, the window stays, and the
// frame loop ends the show at its next poll, before any key queued after them.
TEST_F(DisplayTest, TheEndIsAskedForAndTheFrameLoopEndsTheShow) {
    open("windowed");
    const struct {
        uint32_t message;
        bool queued; // posted and taken by the frame loop, or sent straight to the handler
    } cases[] = {{WM_KEYDOWN, false}, {WM_CLOSE, false}, {WM_KEYDOWN, true}, {WM_CLOSE, true}};
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                if (c.queued)
                    window_post_message(display_window(), c.message, VK_ESCAPE, 0);
                else
                    window_send_message(display_window(), c.message, VK_ESCAPE, 0);
                Rect rect;
                if (c.queued || (display_state().end_requested && window_get_rect(display_window(), &rect)))
                    std::fputs("asked\n", stderr);
                key(VK_F1);
                present_frame(fb);
            },
            ::testing::ExitedWithCode(0), "asked")
            << c.message << (c.queued ? " queued" : " sent");
    }
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().filename().string().rfind("shot", 0), 0u) << entry.path();
}

// The display opens as asked, whatever an earlier F2 left behind.
TEST_F(DisplayTest, OpensInTheModeAskedWhateverCameBefore) {
    for (const bool windowed : {true, false, true}) {
        open(windowed ? "windowed" : "");
        EXPECT_EQ(display_state().full_screen, !windowed) << windowed;
        EXPECT_EQ(display_state().offscreen_blit, windowed) << windowed;
        key(VK_F2);
        present_frame(fb);
        EXPECT_EQ(display_state().full_screen, windowed) << windowed;
        display_release();
    }
}

// SIGINT and SIGTERM take Escape's way out at the next present, with the status a shell reports
// for a process the signal ended.
TEST_F(DisplayTest, ASignalEndsTheShowAsEscapeDoesWithTheSignalsStatus) {
    open("windowed");
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        EXPECT_EXIT(
            {
                interrupts_catch(true);
                std::raise(signal);
                std::fputs("noted\n", stderr); // the signal itself ended nothing
                present_frame(fb);
            },
            ::testing::ExitedWithCode(status), "noted");
    }
}

// A screenshot after the Framebuffer is gone reads nothing of it.
TEST_F(DisplayTest, TheLastFrameGoesWithTheFramebuffer) {
    open("");
    present_frame(fb);
    EXPECT_EQ(display_state().last_frame, fb);
    display_free_framebuffer();
    EXPECT_EQ(display_state().last_frame, nullptr);
    const int32_t shots = screenshot_counter();
    screenshot();
    EXPECT_EQ(screenshot_counter(), shots);
}

TEST_F(DisplayTest, AWindowThatCannotBeCreatedIsReported) {
    headless_fail_windows(true);
    std::string line;
    startup(line.data(), SW_SHOWNORMAL);
    EXPECT_FALSE(display_open(320, 200, true));
    EXPECT_EQ(display_window(), nullptr);
}

} // namespace

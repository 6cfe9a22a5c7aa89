// The plug-in's display: the window procedure, the mode ladder, conversions and presenting.
#include "part1/display.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "tests/support/environment_set.h"
#include "tests/support/pixel_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace part1;

namespace {

// Brings the headless backend up for one scope; shutdown sits in the destructor, so it also runs
// when an ASSERT leaves the test early.
struct Headless {
    Headless() { platform_init("headless"); }
    ~Headless() { platform_shutdown(); }
};

// Registers a class whose procedure is plugin_window_proc and creates a 320x240 popup of it;
// MessageTable calls this once per row, so each message meets a fresh window.
Window* plugin_window() {
    window_register_class(WindowClass{0, plugin_window_proc, "plugin_test", nullptr});
    return window_create(0, "plugin_test", "test", WS_POPUP, 0, 0, 320, 240);
}

struct ProcCase {
    const char* name;
    uint32_t message;
    uintptr_t wparam;
    int32_t quit;      // the Quit flag afterwards
    bool window_lives; // DefWindowProc's own work shows as a destroyed window for WM_CLOSE and SC_CLOSE
};

// Each row sends one message and checks three things: the procedure returns 0, the Quit flag
// afterwards, and how many headless windows exist. Only WM_DESTROY, WM_CLOSE, Escape and SC_CLOSE
// set Quit.
TEST(WindowProc, MessageTable) {
    Headless headless;
    const ProcCase cases[] = {
        {"WM_DESTROY", WM_DESTROY, 0, 1, true},
        {"WM_CLOSE", WM_CLOSE, 0, 1, false},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, 1, true},
        {"another key", WM_KEYDOWN, VK_SPACE, 0, true},
        {"F1", WM_KEYDOWN, VK_F1, 0, true},
        {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, true},
        {"monitor power", WM_SYSCOMMAND, SC_MONITORPOWER, 0, true},
        {"system close", WM_SYSCOMMAND, SC_CLOSE, 1, false},
        {"key up", WM_KEYUP, VK_ESCAPE, 0, true},
        {"paint", WM_PAINT, 0, 0, true},
    };
    for (const ProcCase& c : cases) {
        Window* window = plugin_window();
        ASSERT_NE(window, nullptr);
        // Cleared before each send, so the flag read below comes from this row's message alone.
        plugin_quit_reset();
        EXPECT_EQ(window_send_message(window, c.message, c.wparam, 0), 0) << c.name;
        EXPECT_EQ(plugin_quit(), c.quit) << c.name;
        EXPECT_EQ(headless_window_count(), c.window_lives ? 1 : 0) << c.name;
        window_destroy(window);
    }
    // Leaves the flag cleared for whatever runs next.
    plugin_quit_reset();
}

// The frame's stride (7) is wider than the converted columns (5), and the surface pitch is wider
// than a row. For 4-byte pixels the pitch is 5*4+9 = 29: bytes 0 to 19 must hold the pixel, and
// bytes 20 to 28 must keep the 0xCD fill.
TEST(Convert, EveryDepthWithAPitchWiderThanTheRow) {
    const int32_t columns = 5, rows = 3, frame_width = 7;
    for (const PixelBytes& c : PIXEL_BYTES) {
        // A table entry marked rgb555 asks for depth 15, which is how the 5-5-5 layout is
        // requested; others pass their bit count.
        const int32_t depth = c.rgb555 ? 15 : c.bits;
        const int32_t bytes = int32_t(c.bytes.size());
        const int32_t pitch = columns * bytes + 9;
        std::vector<uint32_t> frame(frame_width * rows, 0);
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < columns; ++x) frame[y * frame_width + x] = c.pixel;
        std::vector<uint8_t> surface(size_t(pitch) * rows, 0xCD);
        convert_frame(frame.data(), frame_width, rows, columns, surface.data(), pitch, depth);
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t i = 0; i < pitch; ++i) {
                const uint8_t got = surface[size_t(y) * pitch + i];
                // Every converted pixel is the same, so byte i of a row must equal byte i % bytes
                // of the expected encoding.
                const uint8_t want = i < columns * bytes ? c.bytes[size_t(i % bytes)] : 0xCD;
                ASSERT_EQ(got, want) << "depth " << depth << " pixel " << std::hex << c.pixel << std::dec
                                     << " row " << y << " byte " << i;
            }
        }
    }
}

struct LadderCase {
    const char* name;
    int32_t screen_bits; // a screen of one depth; 0: the modes below
    // With screen_bits 0, these say whether the headless backend accepts the 32-bit and 24-bit
    // modes.
    bool accept32, accept24;
    PixelFormat format16;
    int32_t depth;
    uint32_t white; // the screen's value for 0x00FFFFFF
};

// The rows walk the ladder: 32 bits if accepted, else 24, else 16. The 16-bit format then picks
// depth 16 or 15. A screen of one fixed depth takes that depth, even though its accept flags are
// false.
TEST(PluginDisplay, ModeLadderAndPresentedPixels) {
    const LadderCase cases[] = {
        {"32 bits", 0, true, true, FORMAT_RGB565, 32, 0x00FFFFFF},
        {"24 bits", 0, false, true, FORMAT_RGB565, 24, 0xFFFFFF},
        {"16 bits 5-6-5", 0, false, false, FORMAT_RGB565, 16, 0xFFFF},
        {"16 bits 5-5-5", 0, false, false, FORMAT_RGB555, 15, 0x7FFF},
        {"a 24-bit screen", 24, false, false, FORMAT_RGB565, 24, 0xFFFFFF},
        {"a 5-6-5 screen", 16, false, false, FORMAT_RGB565, 16, 0xFFFF},
        {"a 5-5-5 screen", 15, false, false, FORMAT_RGB565, 15, 0x7FFF},
    };
    for (const LadderCase& c : cases) {
        Headless headless;
        if (c.screen_bits) {
            headless_set_screen_bits(c.screen_bits);
        } else {
            headless_set_mode(32, c.accept32, FORMAT_RGB32);
            headless_set_mode(24, c.accept24, FORMAT_RGB24);
            headless_set_mode(16, true, c.format16);
        }
        // Padding makes each screen row wider than 320 pixels, so a conversion that ignored the
        // pitch would put the last pixel in the wrong place.
        headless_set_pitch_padding(12);
        PluginDisplay display{};
        ASSERT_EQ(plugin_display_open(&display), 1) << c.name;
        EXPECT_EQ(display.depth, c.depth) << c.name;
        Rect rect{};
        ASSERT_TRUE(window_get_rect(display.window, &rect));
        // Centred on a 1024x768 screen: (1024-320)/2 = 352 and (768-240)/2 = 264.
        EXPECT_EQ(rect.left, (1024 - 320) / 2) << c.name;
        EXPECT_EQ(rect.top, (768 - 240) / 2) << c.name;
        EXPECT_EQ(rect.right - rect.left, 320) << c.name;
        EXPECT_EQ(window_foreground(), display.window) << c.name;

        std::vector<uint32_t> frame(320 * 240, 0);
        frame[0] = 0x00FFFFFF;
        frame[239 * 320 + 319] = 0x00FFFFFF;
        plugin_display_present(&display, frame.data());
        const HeadlessScreen screen = headless_screen();
        ASSERT_EQ(screen.flips, 1) << c.name;
        ASSERT_EQ(screen.width, 320);
        ASSERT_EQ(screen.height, 240);
        // 32 gives 4, 24 gives 3, and both 16 and 15 give 2 bytes per pixel.
        const int32_t bytes = (c.depth + 1) / 8;
        auto value_at = [&](int32_t x, int32_t y) {
            const uint8_t* p = screen.bits + size_t(y) * screen.pitch + size_t(x) * bytes;
            uint32_t v = 0;
            // Bytes are gathered lowest first, so a 5-6-5 white reads back as 0xFFFF.
            for (int32_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
            return v;
        };
        EXPECT_EQ(value_at(0, 0), c.white) << c.name;
        EXPECT_EQ(value_at(319, 239), c.white) << c.name;
        // The neighbours stay black, so the white corners were not smeared across the row or
        // column.
        EXPECT_EQ(value_at(1, 0), 0u) << c.name;
        EXPECT_EQ(value_at(0, 1), 0u) << c.name;

        // Cleared just before closing, so the Quit flag checked below comes from the window's
        // destruction.
        plugin_quit_reset();
        plugin_display_close(&display);
        EXPECT_EQ(display.device, nullptr);
        EXPECT_EQ(display.primary, nullptr);
        EXPECT_EQ(display.back_buffer, nullptr);
        EXPECT_EQ(headless_window_count(), 0) << c.name;
        EXPECT_EQ(plugin_quit(), 1) << c.name << ": destroying the window sets the Quit flag";
        plugin_quit_reset();
    }
}

// The SDL2 backend on SDL's dummy video driver: a 5-5-5 screen (TVKWIN_SCREEN_BITS=15) takes the
// 16-bit mode and reports its masks, so frames are written as 5-5-5. The shown surface holds the
// frame's colour 0xFF8040 in the screen's layout.
TEST(PluginDisplay, OnSdlAFiveFiveFiveScreenIsDrivenInItsLayout) {
    const EnvironmentSet driver("SDL_VIDEODRIVER", "dummy");
    const struct {
        const char* bits;
        int32_t depth;
        std::vector<uint8_t> pixel; // the first pixel's bytes on the screen
    } cases[] = {{"32", 32, {0x40, 0x80, 0xFF, 0x00}},
                 {"24", 24, {0x40, 0x80, 0xFF}},
                 {"16", 16, {0x08, 0xFC}},
                 {"15", 15, {0x08, 0x7E}}};
    // The expected bytes follow from 0xFF8040. For 5-6-5: (31<<11)|(32<<5)|8 = 0xFC08, stored as
    // 08 FC. For 5-5-5: (31<<10)|(16<<5)|8 = 0x7E08, stored as 08 7E.
    for (const auto& [bits, depth, pixel] : cases) {
        const EnvironmentSet screen_bits("TVKWIN_SCREEN_BITS", bits);
        ASSERT_TRUE(platform_init("sdl2")) << platform_error();
        PluginDisplay display{};
        ASSERT_EQ(plugin_display_open(&display), 1) << bits;
        EXPECT_EQ(display.depth, depth) << bits;
        std::vector<uint32_t> frame(320 * 240, 0x00FF8040);
        plugin_display_present(&display, frame.data());
        SurfaceLock lock{};
        // Locks the primary surface to read back what was shown; it is unlocked again before
        // close.
        ASSERT_TRUE(surface_lock(display.primary, &lock)) << bits;
        // The last row's offset uses the lock's pitch, not 320 times the pixel size.
        const size_t last_row = size_t(239) * size_t(lock.pitch);
        EXPECT_EQ(std::vector<uint8_t>(lock.bits, lock.bits + pixel.size()), pixel) << bits;
        EXPECT_EQ(std::vector<uint8_t>(lock.bits + last_row, lock.bits + last_row + pixel.size()), pixel)
            << bits;
        surface_unlock(display.primary);
        plugin_display_close(&display);
        plugin_quit_reset();
        // Each row sets the platform up and shuts it down around its own display.
        platform_shutdown();
    }
}

TEST(PluginDisplay, AnUnknownSixteenBitLayoutEndsTheOpening) {
    Headless headless;
    headless_set_mode(32, false, FORMAT_RGB32);
    headless_set_mode(24, false, FORMAT_RGB24);
    // The only offered mode is 16 bits, with masks that match no layout the ladder handles.
    headless_set_mode(16, true, PixelFormat{16, 0x001F, 0x07E0, 0xF800});
    PluginDisplay display{};
    EXPECT_EQ(plugin_display_open(&display), 0);
    // Close runs even after a failed open, and must still leave no window behind.
    plugin_display_close(&display);
    EXPECT_EQ(headless_window_count(), 0);
    plugin_quit_reset();
}

// While locks fail, present still flips once and the screen stays black. Once locks work again,
// the first byte is 0x56, the low byte of 0x123456.
TEST(PluginDisplay, ABackBufferThatWillNotLockIsLeftAloneAndTheShowGoesOn) {
    Headless headless;
    PluginDisplay display{};
    ASSERT_EQ(plugin_display_open(&display), 1);
    std::vector<uint32_t> frame(320 * 240, 0x00123456);
    headless_fail_locks(true);
    plugin_display_present(&display, frame.data());
    const HeadlessScreen screen = headless_screen();
    EXPECT_EQ(screen.flips, 1);
    // 320*4 bytes is the whole first row at the default 32 bits.
    for (int32_t i = 0; i < 320 * 4; ++i) ASSERT_EQ(screen.bits[i], 0) << "byte " << i;
    headless_fail_locks(false);
    plugin_display_present(&display, frame.data());
    EXPECT_EQ(headless_screen().bits[0], 0x56);
    plugin_display_close(&display);
    plugin_quit_reset();
}

// With no mode accepted at all, open still succeeds at depth 16, but present never flips.
TEST(PluginDisplay, WithNoModeAtAllNothingIsPresentedAndNothingBreaks) {
    Headless headless;
    for (int32_t bits : {32, 24, 16}) headless_set_mode(bits, false, FORMAT_RGB565);
    PluginDisplay display{};
    ASSERT_EQ(plugin_display_open(&display), 1);
    EXPECT_EQ(display.depth, 16);
    std::vector<uint32_t> frame(320 * 240, 0x00FFFFFF);
    plugin_display_present(&display, frame.data());
    EXPECT_EQ(headless_screen().flips, 0);
    plugin_display_close(&display);
    plugin_quit_reset();
}

} // namespace

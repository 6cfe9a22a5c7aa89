// Presents on the SDL2 backend under a virtual X server, whose renderer cannot wait for the
// refresh, so the presents keep their own schedule: over 5 seconds they come at the screen's 60 Hz
// on average (never above 61 a second, and not below 45 however busy the machine), after a stall
// they go on at that pace instead of catching up, and a present that has nothing to show keeps the
// pace too. Without vsync (--no-vsync) presents keep no pace at all.
#include "platform/display_device.h"
#include "tests/support/sdl_show_window.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Presents the Framebuffer for this long; how many presents there were.
int32_t presents_during(std::chrono::milliseconds span) {
    int32_t presents = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < span) {
        present_frame(fb);
        presents++;
    }
    return presents;
}

} // namespace

int main() {
    if (!sdl_show_window_open(0x00406080)) return 1;
    presents_during(std::chrono::milliseconds(200)); // the window settles

    // A machine too busy to draw 60 frames a second gives fewer, never more: up to three tries of
    // 5 seconds, any one above 61 a second fails, and one of them must reach three quarters of the
    // refresh, which a schedule at half of it (or slower) never does.
    bool on_average = false, too_fast = false;
    for (int32_t attempt = 0; attempt < 3 && !on_average && !too_fast; ++attempt) {
        const double rate = presents_during(std::chrono::seconds(5)) / 5.0;
        std::printf("presents a second over 5 s: %.2f\n", rate);
        on_average = rate >= 45.0 && rate <= 61.0;
        too_fast = rate > 61.0;
    }

    // Half a second without presents, then a tenth of a second: 6 presents at 60 Hz, where a
    // schedule that caught up would fire the 30 it missed at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int32_t after_stall = presents_during(std::chrono::milliseconds(100));
    std::printf("presents in the 100 ms after a stall: %d\n", after_stall);
    const bool no_burst = after_stall <= 8;

    // A blit onto one pixel of the window leaves no picture to draw: nothing is shown, but the
    // present still keeps the pace instead of returning at once.
    display_release();
    DisplayDevice* device = ddraw_create();
    ddraw_set_cooperative_level(device, nullptr, DDSCL_NORMAL);
    Surface* primary = ddraw_create_primary(device, 0);
    Surface* source = ddraw_create_offscreen(device, 320, 200);
    ddraw_attach_clipper(device, primary, display_window());
    const Rect pixel = {0, 0, 1, 1};
    int32_t empty_presents = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
        surface_blit(primary, &pixel, source, nullptr);
        empty_presents++;
    }
    std::printf("presents of nothing in a second: %d\n", empty_presents);
    const bool empty_paced = empty_presents <= 66;

    // Without vsync the same presents return at once: many times the refresh rate.
    platform_set_vsync(false);
    int32_t unpaced_presents = 0;
    const auto unpaced_start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - unpaced_start < std::chrono::seconds(1)) {
        surface_blit(primary, &pixel, source, nullptr);
        unpaced_presents++;
    }
    std::printf("presents of nothing in a second without vsync: %d\n", unpaced_presents);
    const bool unpaced = unpaced_presents > 300;
    surface_release(source);
    surface_release(primary);
    ddraw_release(device);

    platform_shutdown();
    return on_average && !too_fast && no_burst && empty_paced && unpaced ? 0 : 1;
}

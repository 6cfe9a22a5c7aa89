// Opens the show's window on the SDL2 backend, presents a frame, has xdotool press F1 in it,
// and checks that the key reached the window handler (a screenshot was written), that the window
// shows the picture at 4:3, and that presents come no faster than the screen refreshes.
#include "tests/support/sdl_show_window.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/screenshot.h"
#include "player/runtime/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main() {
    if (!sdl_show_window_open(0x00FF8000)) return 1;
    present_frame(fb);

    const pid_t presser = fork();
    if (presser == 0) {
        execlp("xdotool", "xdotool", "search", "--sync", "--name", "tvk/win", "windowfocus", "--sync", "key",
               "F1", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Keep presenting (which dispatches messages) until the key has arrived, 20 seconds at most.
    for (int frame = 0; frame < 2000 && screenshot_counter() == 0; ++frame) {
        present_frame(fb);
        usleep(10000);
    }
    int status = 0;
    waitpid(presser, &status, 0);
    const bool pressed = screenshot_counter() == 1;
    std::printf("xdotool exit %d, screenshots %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                screenshot_counter());
    std::remove("shot   0.tga");

    Rect client;
    window_get_client_rect(display_window(), &client);
    const bool four_three = client.right * 3 == client.bottom * 4;
    std::printf("client area %dx%d\n", client.right, client.bottom);

    // A second of presents with the default pacing: at most the refresh rate (60 Hz on a virtual
    // screen) and a margin.
    int32_t presents = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
        present_frame(fb);
        presents++;
    }
    std::printf("presents in a second %d\n", presents);
    const bool paced = presents <= 66;
    display_release();
    platform_shutdown();
    return pressed && four_three && paced ? 0 : 1;
}

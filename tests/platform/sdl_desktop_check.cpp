// The desktop's conventions for the show's window on the SDL2 backend, under a virtual X server:
// the window carries the show's icon (_NET_WM_ICON holds the built-in pixels), and Alt+Enter
// switches between window and full screen as F2 does, while Enter alone does nothing.
//   sdl_desktop_check WINDOW_ICON.inc
#include "tests/support/sdl_show_window.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "tests/support/screen_capture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs xdotool on the show's window with these arguments after the window's id; its exit status.
int xdotool_on_window(const char* first, const char* second) {
    const pid_t child = fork();
    if (child == 0) {
        execlp("xdotool", "xdotool", "search", "--sync", "--name", "tvk/win", "windowfocus", "--sync", first,
               second, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The window's messages are handled while xdotool works.
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        present_frame(fb);
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Presents for a while so that the key's message arrives and the window settles.
void settle() {
    for (int frame = 0; frame < 50; ++frame) {
        present_frame(fb);
        usleep(10000);
    }
}

// The icon's pixels as built in, 0x00RRGGBB, from the C array elements make_icon wrote.
std::vector<uint32_t> icon_built_in(const char* path) {
    std::ifstream file(path);
    std::vector<uint32_t> bytes;
    std::string number;
    while (std::getline(file >> std::ws, number, ',')) bytes.push_back(uint32_t(std::stoul(number)));
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
    return pixels;
}

// The X window id of the show's window, 0 when there is none.
unsigned long show_window_id() {
    FILE* search = popen("xdotool search --name tvk/win", "r");
    unsigned long id = 0;
    if (!search || std::fscanf(search, "%lu", &id) != 1) id = 0;
    if (search) pclose(search);
    return id;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !sdl_show_window_open(0x00FF8000)) return 1;
    present_frame(fb);
    bool passed = true;

    const std::vector<uint32_t> icon = icon_built_in(argv[1]);
    const std::vector<uint32_t> property = window_icon_values(show_window_id());
    bool same = icon.size() == 64 * 64 && property.size() >= 2 + icon.size() && property[0] == 64 &&
                property[1] == 64;
    for (size_t i = 0; same && i < icon.size(); ++i) same = property[2 + i] == (0xFF000000 | icon[i]);
    std::printf("window icon %s (%zu values, built in %zu pixels)\n", same ? "as built in" : "differs",
                property.size(), icon.size());
    passed = passed && same;

    const struct {
        const char* keys;
        bool full_screen_after;
    } presses[] = {
        {"Return", false}, {"alt+Return", true}, {"alt+Return", false}, {"F2", true}, {"alt+Return", false},
    };
    for (const auto& press : presses) {
        const int status = xdotool_on_window("key", press.keys);
        settle();
        const bool as_expected = status == 0 && display_state().full_screen == press.full_screen_after;
        std::printf("%s: xdotool %d, %s\n", press.keys, status,
                    display_state().full_screen ? "full screen" : "window");
        passed = passed && as_expected;
    }
    display_release();
    platform_shutdown();
    return passed ? 0 : 1;
}

// What the SDL2 backend shows on a virtual X server's screen, read back from the server: the
// picture sharply scaled to the largest 4:3 rectangle (16:10 with square pixels) of the window (or,
// full screen, of the whole screen), centred, and black bars around it; the window opens at that
// shape; after it grows, the picture moves to the new centre and the bars where it was turn black;
// after full screen, a window again. Every channel within the tolerance of the processor's sharp
// scale. With TVKWIN_SCALER=gpu the window has a renderer that draws into textures: the card's
// two draws, not the processor's scale into the window's memory.
//   sdl_screen_check windowed|full_screen [tolerance] [square]
#include "platform/sharp_scale.h"
#include "platform/system.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"
#include "tests/support/screen_capture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int32_t tolerance = 0;
// The picture's shape: 4:3, or the image's own with square pixels.
int32_t shape_w = 4, shape_h = 3;

// The largest difference of a channel between two pixels.
int32_t channel_difference(uint32_t a, uint32_t b) {
    int32_t most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int32_t((a >> shift) & 255) - int32_t((b >> shift) & 255)));
    return most;
}

// Compares the screen's area (x, y, w, h) with the picture scaled into it and black around it.
bool area_shows_picture(const char* label, int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t pw, ph;
    picture_fit(w, h, shape_w, shape_h, &pw, &ph);
    const int32_t px = (w - pw) / 2, py = (h - ph) / 2;
    SharpScale scale{};
    sharp_scale_prepare(&scale, fb_width, 200, pw, ph);
    std::vector<uint32_t> picture(size_t(pw) * size_t(ph));
    sharp_scale_run(&scale, fb, fb_width, reinterpret_cast<uint8_t*>(picture.data()), pw * 4);
    std::vector<uint32_t> shown;
    if (!screen_capture(x, y, w, h, &shown)) {
        std::printf("%s: no capture of %dx%d at %d,%d\n", label, w, h, x, y);
        return false;
    }
    int32_t worst = 0, worst_x = 0, worst_y = 0;
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column) {
            const bool inside = column >= px && column < px + pw && row >= py && row < py + ph;
            const uint32_t expected =
                inside ? picture[size_t(row - py) * size_t(pw) + size_t(column - px)] : 0;
            const int32_t difference =
                channel_difference(shown[size_t(row) * size_t(w) + size_t(column)], expected);
            if (difference > worst) worst = difference, worst_x = column, worst_y = row;
        }
    std::printf("%s: %dx%d area, picture %dx%d at %d,%d, largest difference %d at %d,%d\n", label, w, h, pw,
                ph, px, py, worst, worst_x, worst_y);
    return worst <= tolerance;
}

// A few frames' presents, for the window manager and the server to settle.
void presents(int32_t count) {
    for (int32_t i = 0; i < count; ++i) present_frame(fb);
}

bool client_shows_picture(const char* label) {
    presents(20);
    Rect client;
    window_get_client_rect(display_window(), &client);
    Point corner = {0, 0};
    window_client_to_screen(display_window(), &corner);
    return area_shows_picture(label, corner.x, corner.y, client.right, client.bottom);
}

// Whether the show's window draws through a renderer that takes target textures, as the card's
// path does; the processor's path draws into the window's own memory without one.
bool card_draws() {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
            std::printf("renderer %s\n", info.name);
            return (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        }
    }
    std::printf("no renderer: the picture goes into the window's memory\n");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strcmp(argv[1], "windowed") == 0;
    tolerance = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool square = argc > 3 && std::strcmp(argv[3], "square") == 0;
    if (square) shape_w = 320, shape_h = 200;
    if (!platform_init("sdl2")) {
        std::fprintf(stderr, "%s\n", platform_error());
        return 1;
    }
    platform_set_square_pixels(square);
    std::string line = windowed ? "windowed" : "";
    startup(line.data(), SW_SHOWNORMAL);
    if (!display_open(320, 200, windowed)) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    // Edges in every direction and every channel: pixels that differ from all their neighbours.
    for (int32_t i = 0; i < fb_width * 200; ++i) fb[i] = (uint32_t(i) * 2654435761u >> 8) & 0xFFFFFF;
    const char* scaler = std::getenv("TVKWIN_SCALER");
    bool ok = !(scaler && std::strcmp(scaler, "gpu") == 0) || card_draws();
    if (windowed) {
        ok = client_shows_picture("window") && ok;
        Rect client;
        window_get_client_rect(display_window(), &client);
        std::printf("the window opened at %dx%d\n", client.right, client.bottom);
        ok = ok && client.right * shape_h == client.bottom * shape_w;
        Rect outer;
        window_get_rect(display_window(), &outer);
        window_set_pos(display_window(), false, outer.left, outer.top, outer.right - outer.left,
                       outer.bottom - outer.top + 100, 0);
        ok = client_shows_picture("window 100 pixels taller") && ok;
    } else {
        int32_t w, h;
        presents(20);
        ok = screen_capture_size(&w, &h) && area_shows_picture("screen", 0, 0, w, h) && ok;
        // F2 leaves full screen: a window smaller than the screen shows the picture again.
        window_post_message(display_window(), WM_KEYDOWN, VK_F2, 0);
        ok = client_shows_picture("window after full screen") && ok;
        Rect client;
        window_get_client_rect(display_window(), &client);
        ok = ok && client.right < w && client.bottom < h;
    }
    display_release();
    platform_shutdown();
    return ok ? 0 : 1;
}

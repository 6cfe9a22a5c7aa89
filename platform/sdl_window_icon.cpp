// The icon's pixels are built in (content/icon cuts them from the opening picture at build time), so
// that a window has its icon wherever the program was copied.
#include "platform/sdl_window_icon.h"

#include <cstddef>
#include <cstdint>

namespace {

// WINDOW_ICON_FILE: the RGB bytes of a square picture, rows from the top, as C array elements.
const uint8_t ICON_RGB[] = {
#include WINDOW_ICON_FILE
};

constexpr int32_t square_side(size_t pixels) {
    int32_t side = 0;
    while (size_t(side + 1) * size_t(side + 1) <= pixels) ++side;
    return side;
}

constexpr int32_t ICON_SIDE = square_side(sizeof ICON_RGB / 3);
static_assert(size_t(ICON_SIDE) * size_t(ICON_SIDE) * 3 == sizeof ICON_RGB,
              "the icon is a square of RGB pixels");

} // namespace

void sdl_window_icon_set(SDL_Window* window) {
    // SDL copies the pixels: the surface only lends them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(ICON_RGB), ICON_SIDE, ICON_SIDE, 24, ICON_SIDE * 3, SDL_PIXELFORMAT_RGB24);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

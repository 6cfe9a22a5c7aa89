// The SDL2 backend: real windows, keys as window messages, and surfaces shown through a texture.
#include "platform/platform_internal.h"
#include "platform/system.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool vsync;

SDL_Window* sdl_of(Window* window) { return static_cast<SDL_Window*>(window->sdl_window); }

Window* window_of(uint32_t sdl_id) {
    for (Window* window : windows_all())
        if (window->sdl_window && SDL_GetWindowID(sdl_of(window)) == sdl_id) return window;
    return nullptr;
}

uintptr_t virtual_key(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return uintptr_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uintptr_t('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + uintptr_t(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

// Reads the SDL window's real place back into the window record.
void window_read_back(Window* window) {
    int x, y, w, h;
    SDL_GetWindowPosition(sdl_of(window), &x, &y);
    SDL_GetWindowSize(sdl_of(window), &w, &h);
    window->rect = {x - window_frame_left(window), y - window_frame_top(window),
                    x - window_frame_left(window) + w + window_frame_width(window),
                    y - window_frame_top(window) + h + window_frame_height(window)};
}

void renderer_create(Window* window) {
    if (window->sdl_renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(window->sdl_renderer));
    window->sdl_texture = nullptr;
    window->texture_width = window->texture_height = 0;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(sdl_of(window), -1, flags);
    if (!renderer) renderer = SDL_CreateRenderer(sdl_of(window), -1, SDL_RENDERER_SOFTWARE);
    window->sdl_renderer = renderer;
}

} // namespace

bool sdl_init(std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("no display available: ") + SDL_GetError();
        return false;
    }
    // Without a desktop SDL falls back to drivers that show nothing; only a chosen one counts then.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shows = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0 ||
                                  std::strcmp(driver, "windows") == 0);
    if (!shows && !std::getenv("SDL_VIDEODRIVER")) {
        *error = std::string("no display available: no desktop to open a window on (video driver ") +
                 (driver ? driver : "none") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

void sdl_shutdown() { SDL_Quit(); }

int32_t sdl_window_scale() {
    // The largest whole scale that keeps a 320x200 picture within two thirds of the desktop.
    int32_t w, h;
    sdl_desktop(&w, &h);
    return std::clamp(std::min(w * 2 / 3 / 320, h * 2 / 3 / 200), 1, 6);
}

bool sdl_window_open(Window* window) {
    const int w = window->rect.right - window->rect.left - window_frame_width(window);
    const int h = window->rect.bottom - window->rect.top - window_frame_height(window);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (window->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (window->ex_style & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* sdl = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(1, w), std::max(1, h), flags);
    if (!sdl) return false;
    window->sdl_window = sdl;
    window_read_back(window);
    renderer_create(window);
    return true;
}

void sdl_window_close(Window* window) {
    if (window->sdl_texture) SDL_DestroyTexture(static_cast<SDL_Texture*>(window->sdl_texture));
    if (window->sdl_renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(window->sdl_renderer));
    if (window->sdl_window) SDL_DestroyWindow(sdl_of(window));
    window->sdl_texture = window->sdl_renderer = window->sdl_window = nullptr;
}

void sdl_window_sync(Window* window) {
    if (!window->sdl_window) return;
    SDL_SetWindowTitle(sdl_of(window), window->title.c_str());
    // While a display device holds the screen through the window, the screen's mode decides its
    // size, not the rectangle the show gives it.
    if (!window->full_screen && !window->exclusive) {
        const int w = window->rect.right - window->rect.left - window_frame_width(window);
        const int h = window->rect.bottom - window->rect.top - window_frame_height(window);
        int cw, ch;
        SDL_GetWindowSize(sdl_of(window), &cw, &ch);
        // Only the size follows the record: the desktop's window manager places the window.
        if (w > 0 && h > 0 && (w != cw || h != ch)) SDL_SetWindowSize(sdl_of(window), w, h);
        window_read_back(window);
    }
    if (window->visible)
        SDL_ShowWindow(sdl_of(window));
    else
        SDL_HideWindow(sdl_of(window));
}

void sdl_window_set_full_screen(Window* window, bool on) {
    if (!window->sdl_window) return;
    SDL_SetWindowFullscreen(sdl_of(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) window_read_back(window);
    window->needs_paint = true;
}

void sdl_pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            Window* window = window_of(event.key.windowID);
            const uintptr_t key = virtual_key(event.key.keysym.sym);
            if (window && key && !event.key.repeat) window_post_message(window, WM_KEYDOWN, key, 0);
        } else if (event.type == SDL_KEYUP) {
            Window* window = window_of(event.key.windowID);
            const uintptr_t key = virtual_key(event.key.keysym.sym);
            if (window && key) window_post_message(window, WM_KEYUP, key, 0);
        } else if (event.type == SDL_WINDOWEVENT) {
            Window* window = window_of(event.window.windowID);
            if (!window) continue;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: window_post_message(window, WM_CLOSE, 0, 0); break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
                if (!window->full_screen) window_read_back(window);
                window->needs_paint = true;
                break;
            default: break;
            }
        } else if (event.type == SDL_QUIT) {
            // The last window was closed through the desktop: its WM_CLOSE is already queued.
        }
    }
}

void sdl_present(Window* window, const ScreenImage& image, const Rect& src_rect, const Rect* dst) {
    SDL_Renderer* renderer = static_cast<SDL_Renderer*>(window->sdl_renderer);
    if (!renderer) return;
    const int32_t w = src_rect.right - src_rect.left, h = src_rect.bottom - src_rect.top;
    if (w <= 0 || h <= 0) return;
    if (!window->sdl_texture || window->texture_width != w || window->texture_height != h) {
        if (window->sdl_texture) SDL_DestroyTexture(static_cast<SDL_Texture*>(window->sdl_texture));
        window->sdl_texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        window->texture_width = w;
        window->texture_height = h;
    }
    SDL_Texture* texture = static_cast<SDL_Texture*>(window->sdl_texture);
    if (!texture) return;
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    const int32_t bytes = pixel_format_bytes(image.format);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = image.bits + size_t(src_rect.top + y) * image.pitch + size_t(src_rect.left) * bytes;
        expand_row_to_rgb32(src, image.format, w, reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch));
    }
    SDL_UnlockTexture(texture);

    int out_w, out_h;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    SDL_Rect target;
    if (dst && !window->full_screen) {
        // Client coordinates are window pixels; a high-density output has more of them.
        int win_w, win_h;
        SDL_GetWindowSize(sdl_of(window), &win_w, &win_h);
        const double sx = win_w > 0 ? double(out_w) / win_w : 1.0, sy = win_h > 0 ? double(out_h) / win_h : 1.0;
        target = {int(dst->left * sx), int(dst->top * sy), int((dst->right - dst->left) * sx),
                  int((dst->bottom - dst->top) * sy)};
    } else {
        // Full screen: the emulated mode fills the screen as a 4:3 picture would, centred.
        int tw = out_w, th = out_w * 3 / 4;
        if (th > out_h) th = out_h, tw = out_h * 4 / 3;
        target = {(out_w - tw) / 2, (out_h - th) / 2, tw, th};
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

bool sdl_mode_accepted(int32_t bit_count, PixelFormat* format) {
    // The screen is emulated: 32 bits unless TVKWIN_SCREEN_BITS asks for the look of another depth.
    const char* forced = std::getenv("TVKWIN_SCREEN_BITS");
    const int32_t wanted = forced ? std::atoi(forced) : 32;
    if (bit_count != wanted) return false;
    switch (bit_count) {
    case 32: *format = FORMAT_RGB32; return true;
    case 24: *format = FORMAT_RGB24; return true;
    case 16: *format = FORMAT_RGB565; return true;
    case 15: *format = FORMAT_RGB555; return true;
    default: return false;
    }
}

void sdl_desktop(int32_t* width, int32_t* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = 1024;
        *height = 768;
    }
}

void sdl_set_vsync(bool on) {
    vsync = on;
    for (Window* window : windows_all())
        if (window->sdl_window) renderer_create(window);
}

void sdl_message_box(const char* text, const char* caption) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

void sdl_set_cursor_visible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

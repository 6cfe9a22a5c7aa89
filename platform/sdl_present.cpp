// Pictures into SDL windows, sharply scaled on the processor.
#include "platform/sdl_present.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Whether an OpenGL renderer draws on the processor (a virtual display has no graphics card).
bool renderer_rasterizes_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name =
        get_string ? reinterpret_cast<const char*>(get_string(0x1F01)) : nullptr; // GL_RENDERER
    return name &&
           (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

// Whether the window's surface holds pixels as the sharp scale writes them.
bool surface_takes_rgb32(SDL_Window* window) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    return surface && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                       surface->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// The largest rectangle of the aspect aspect_w:aspect_h that fits the area, centred in it.
SDL_Rect picture_centred(const SDL_Rect& area, int32_t aspect_w, int32_t aspect_h) {
    int32_t tw, th;
    picture_fit(area.w, area.h, aspect_w, aspect_h, &tw, &th);
    return {area.x + (area.w - tw) / 2, area.y + (area.h - th) / 2, tw, th};
}

void picture_expand(SdlWindow* side, const ScreenImage& image, const Rect& src_rect, int32_t w, int32_t h) {
    side->picture.resize(size_t(w) * size_t(h));
    const int32_t bytes = pixel_format_bytes(image.format);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src =
            image.bits + size_t(src_rect.top + y) * image.pitch + size_t(src_rect.left) * bytes;
        expand_row_to_rgb32(src, image.format, w, &side->picture[size_t(y) * size_t(w)]);
    }
}

// The picture is scaled straight into the window's memory and only its rectangle goes to the
// screen; the bars around it stay black from the last change of place on.
void surface_show(SdlWindow* side, SDL_Surface* surface, const SDL_Rect& target, int32_t src_w) {
    const bool moved = side->surface_stale || side->shown.x != target.x || side->shown.y != target.y ||
                       side->shown.w != target.w || side->shown.h != target.h;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (moved) SDL_FillRect(surface, nullptr, 0);
    uint8_t* corner = static_cast<uint8_t*>(surface->pixels) + size_t(target.y) * size_t(surface->pitch) +
                      size_t(target.x) * 4;
    sharp_scale_run(&side->scale, side->picture.data(), src_w, corner, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (moved ? SDL_UpdateWindowSurface(side->window) == 0
              : SDL_UpdateWindowSurfaceRects(side->window, &target, 1) == 0) {
        side->shown = target;
        side->surface_stale = false;
    }
}

// Black around the picture: only the bars are cleared, as on a software renderer a clear of the
// whole output costs as much as the picture.
void bars_clear(SDL_Renderer* renderer, const SDL_Rect& target, int32_t out_w, int32_t out_h) {
    const SDL_Rect bars[4] = {{0, 0, out_w, target.y},
                              {0, target.y + target.h, out_w, out_h - target.y - target.h},
                              {0, target.y, target.x, target.h},
                              {target.x + target.w, target.y, out_w - target.x - target.w, target.h}};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
}

// A texture of the given size, kept while the size stays.
SDL_Texture* texture_sized(SDL_Renderer* renderer, SDL_Texture** texture, int32_t* width, int32_t* height,
                           int32_t w, int32_t h, int access, SDL_ScaleMode mode) {
    if (*texture && *width == w && *height == h) return *texture;
    if (*texture) SDL_DestroyTexture(*texture);
    // The pixels' own layout, 0x00RRGGBB without alpha: nothing to blend.
    *texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, w, h);
    if (*texture) SDL_SetTextureScaleMode(*texture, mode);
    *width = w;
    *height = h;
    return *texture;
}

// The renderer scales: the picture goes up at its own size, is drawn by nearest neighbour into a
// target of the smallest whole multiple that covers the picture's place, and from there linearly
// into it; the sharp scale, done by the graphics card.
void renderer_scale_show(SdlWindow* side, const SDL_Rect& target, int32_t out_w, int32_t out_h, int32_t w,
                         int32_t h) {
    SDL_Renderer* renderer = side->renderer;
    SDL_Texture* picture =
        texture_sized(renderer, &side->texture, &side->texture_width, &side->texture_height, w, h,
                      SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest);
    const int32_t kx = std::max(1, (target.w + w - 1) / w), ky = std::max(1, (target.h + h - 1) / h);
    SDL_Texture* grown = texture_sized(renderer, &side->grown, &side->grown_width, &side->grown_height,
                                       w * kx, h * ky, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
    if (!picture || !grown) return;
    SDL_UpdateTexture(picture, nullptr, side->picture.data(), w * 4);
    if (SDL_SetRenderTarget(renderer, grown) != 0) return;
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    bars_clear(renderer, target, out_w, out_h);
    SDL_RenderCopy(renderer, grown, nullptr, &target);
    SDL_RenderPresent(renderer);
}

// The picture is scaled into a texture at the target's size, so the renderer only copies it.
void texture_show(SdlWindow* side, const SDL_Rect& target, int32_t out_w, int32_t out_h, int32_t src_w) {
    SDL_Renderer* renderer = side->renderer;
    SDL_Texture* texture =
        texture_sized(renderer, &side->texture, &side->texture_width, &side->texture_height, target.w,
                      target.h, SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest);
    if (!texture) return;
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    sharp_scale_run(&side->scale, side->picture.data(), src_w, static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture);
    bars_clear(renderer, target, out_w, out_h);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

} // namespace

void sdl_renderer_destroy(SdlWindow* side) {
    if (side->texture) SDL_DestroyTexture(side->texture);
    if (side->grown) SDL_DestroyTexture(side->grown);
    if (side->renderer) SDL_DestroyRenderer(side->renderer);
    side->texture = side->grown = nullptr;
    side->renderer = nullptr;
    side->texture_width = side->texture_height = side->grown_width = side->grown_height = 0;
    side->on_surface = side->renderer_scales = false;
}

void sdl_renderer_create(SdlWindow* side, bool vsync) {
    sdl_renderer_destroy(side);
    const char* scaler = std::getenv("TVKWIN_SCALER");
    const bool gpu = scaler && std::strcmp(scaler, "gpu") == 0,
               cpu = scaler && std::strcmp(scaler, "cpu") == 0;
    const Uint32 flags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(side->window, -1, flags);
    // A renderer that draws into no texture still shows a picture scaled here.
    if (!renderer) renderer = SDL_CreateRenderer(side->window, -1, flags & ~SDL_RENDERER_TARGETTEXTURE);
    // OpenGL drawn on the processor costs three times what a copy into the window's shared memory
    // does; without a renderer the window's surface is that memory.
    if (renderer && !gpu && renderer_rasterizes_in_software(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    // The window's own memory (shared with the X server), not a texture SDL would draw it through.
    if (!renderer && !gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!renderer && !gpu && surface_takes_rgb32(side->window)) {
        side->on_surface = true;
        side->surface_stale = true;
        side->waits_for_refresh = false;
        return;
    }
    if (!renderer) renderer = SDL_CreateRenderer(side->window, -1, SDL_RENDERER_SOFTWARE);
    side->renderer = renderer;
    SDL_RendererInfo info;
    side->renderer_scales = !cpu && renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                            (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 &&
                            (gpu || (info.flags & SDL_RENDERER_SOFTWARE) == 0);
    // SDL's own renderer may claim vsync that the window's memory never waits for.
    side->waits_for_refresh = vsync && renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                              (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                              (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

void sdl_picture_show(SdlWindow* side, const ScreenImage& image, const Rect& src_rect, const Rect* dst,
                      bool full_screen, bool square_pixels) {
    const int32_t w = src_rect.right - src_rect.left, h = src_rect.bottom - src_rect.top;
    if (w <= 0 || h <= 0) return;
    SDL_Surface* surface = side->on_surface ? SDL_GetWindowSurface(side->window) : nullptr;
    if (!surface && !side->renderer) return;
    int out_w, out_h;
    if (surface)
        out_w = surface->w, out_h = surface->h;
    else
        SDL_GetRendererOutputSize(side->renderer, &out_w, &out_h);
    // The area to fill: the destination rectangle in a window, the whole screen in full screen.
    const SDL_Rect output = {0, 0, out_w, out_h};
    SDL_Rect area = output;
    if (dst && !full_screen) {
        // Client coordinates are window pixels; a high-density output has more of them.
        int win_w, win_h;
        SDL_GetWindowSize(side->window, &win_w, &win_h);
        const double sx = win_w > 0 ? double(out_w) / win_w : 1.0,
                     sy = win_h > 0 ? double(out_h) / win_h : 1.0;
        area = {int(dst->left * sx), int(dst->top * sy), int((dst->right - dst->left) * sx),
                int((dst->bottom - dst->top) * sy)};
        // The scale writes into the surface's own memory: the picture stays inside it.
        if (surface && !SDL_IntersectRect(&output, &area, &area)) return;
    }
    const SDL_Rect target = picture_centred(area, square_pixels ? w : 4, square_pixels ? h : 3);
    if (target.w <= 0 || target.h <= 0) return;
    picture_expand(side, image, src_rect, w, h);
    if (side->renderer_scales) {
        renderer_scale_show(side, target, out_w, out_h, w, h);
        return;
    }
    sharp_scale_prepare(&side->scale, w, h, target.w, target.h);
    if (surface)
        surface_show(side, surface, target, w);
    else
        texture_show(side, target, out_w, out_h, w);
}

// The SDL side of a window and how a picture reaches it. The graphics card scales where there is
// one: the picture goes up at its own size, is drawn by nearest neighbour at a whole multiple and
// from there linearly to its place. Elsewhere the processor scales it sharply, straight into the
// window's memory (where drawing would happen on the processor anyway). TVKWIN_SCALER=gpu|cpu
// forces either way.
#pragma once

#include "platform/platform_internal.h"
#include "platform/sharp_scale.h"

#include <SDL.h>

#include <vector>

struct SdlWindow {
    SDL_Window* window;
    SDL_Renderer* renderer; // none when the picture goes straight into the window's surface
    SDL_Texture* texture;   // the picture as the renderer takes it: at its own size or, scaled here, as shown
    int32_t texture_width, texture_height;
    SDL_Texture* grown; // the picture at a whole multiple, drawn by the renderer
    int32_t grown_width, grown_height;
    bool renderer_scales;          // the renderer's two draws scale the picture
    std::vector<uint32_t> picture; // the picture in 0x00RRGGBB before it is scaled
    SharpScale scale;
    bool waits_for_refresh; // the renderer's present itself waits for the screen
    bool on_surface;        // the picture is scaled into the window's surface
    SDL_Rect shown;         // where the last picture went on the surface
    bool surface_stale;     // exposed or resized: the bars are drawn again
    bool covers_by_hand;    // full screen without a window manager: placed over the screen here
    SDL_Rect windowed;      // its place before
};

// (Re)creates the window's way of showing pictures: an accelerated renderer where there is one
// (with vsync when asked), otherwise the window's own surface, or SDL's software renderer where
// the surface's pixels are not 0x00RRGGBB; as TVKWIN_SCALER asks.
void sdl_renderer_create(SdlWindow* side, bool vsync);
void sdl_renderer_destroy(SdlWindow* side);

// Draws src_rect of the image, sharply scaled to the largest rectangle of the picture's shape
// (4:3, or the image's own with square pixels) that fits the area, centred, black around it, and
// shows it. The area is dst in client coordinates, or the whole window when dst is null or in full
// screen.
void sdl_picture_show(SdlWindow* side, const ScreenImage& image, const Rect& src_rect, const Rect* dst,
                      bool full_screen, bool square_pixels);

// The display device: display modes, a primary surface with or without a flip chain,
// off-screen surfaces in the screen's format, locking, lost surfaces, flips and scaled blits.
// Surfaces are memory; the backend shows the primary in a window or keeps it for tests.
#pragma once

#include "platform/window.h"

#include <cstdint>

struct DisplayDevice;
struct Surface;

struct PixelFormat {
    int32_t bit_count;
    uint32_t red_mask, green_mask, blue_mask;
};

struct DisplayMode {
    int32_t width, height;
    PixelFormat format;
};

struct SurfaceLock {
    uint8_t* bits;
    int32_t pitch; // bytes from one row to the next, at least width times bytes per pixel
    int32_t width, height;
    PixelFormat format;
};

// Cooperative levels.
inline constexpr uint32_t DDSCL_FULLSCREEN = 0x0001;
inline constexpr uint32_t DDSCL_ALLOWREBOOT = 0x0002;
inline constexpr uint32_t DDSCL_NORMAL = 0x0008;
inline constexpr uint32_t DDSCL_EXCLUSIVE = 0x0010;

// The pixel formats a screen commonly has.
inline constexpr PixelFormat FORMAT_RGB32 = {32, 0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr PixelFormat FORMAT_RGB24 = {24, 0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr PixelFormat FORMAT_RGB565 = {16, 0xF800, 0x07E0, 0x001F};
inline constexpr PixelFormat FORMAT_RGB555 = {16, 0x7C00, 0x03E0, 0x001F};
inline constexpr PixelFormat FORMAT_PAL8 = {8, 0, 0, 0};

// A pixel 0x00RRGGBB as a 5-6-5 or 5-5-5 word: each channel keeps its high bits.
constexpr uint16_t pixel_pack_16(uint32_t pixel, bool rgb555) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (rgb555) return uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Bytes a pixel of the format takes in a surface row.
int32_t pixel_format_bytes(const PixelFormat& format);

// Creates the device on the default display; nullptr when there is none.
DisplayDevice* ddraw_create();

// Drops the caller's reference; surfaces made by the device stay usable until released.
void ddraw_release(DisplayDevice* device);

// Exclusive full screen binds the device to the window; DDSCL_NORMAL gives the desktop mode back.
bool ddraw_set_cooperative_level(DisplayDevice* device, Window* window, uint32_t flags);

// Changes the screen to a mode (exclusive full screen only); false when the screen refuses it.
bool ddraw_set_display_mode(DisplayDevice* device, int32_t width, int32_t height, int32_t bit_count);

// The current mode: the one set, or the desktop's.
bool ddraw_get_display_mode(DisplayDevice* device, DisplayMode* mode);

// The primary surface (what the screen shows), with back_buffer_count back buffers in a
// flip chain (full screen only) or alone (0).
Surface* ddraw_create_primary(DisplayDevice* device, int32_t back_buffer_count);

// An off-screen surface of the given size in the screen's current format.
Surface* ddraw_create_offscreen(DisplayDevice* device, int32_t width, int32_t height);

// Clips blits onto the primary to the window's client area.
bool ddraw_attach_clipper(DisplayDevice* device, Surface* primary, Window* window);

// The first back buffer of a flip chain, with a reference of its own; nullptr without a chain.
Surface* surface_get_back_buffer(Surface* primary);

void surface_release(Surface* surface);

// Locks the whole surface for writing; false when it is lost or the lock is refused.
bool surface_lock(Surface* surface, SurfaceLock* lock);
void surface_unlock(Surface* surface);

bool surface_is_lost(Surface* surface);
bool surface_restore(Surface* surface);

// Shows the back buffer: the primary and its first back buffer exchange their memory.
bool surface_flip(Surface* primary);

// Copies src_rect of the source onto dst_rect of the destination, scaling as needed; for the
// primary, dst_rect is in screen coordinates and is clipped to the clipper's window.
bool surface_blit(Surface* dst, const Rect* dst_rect, Surface* src, const Rect* src_rect);

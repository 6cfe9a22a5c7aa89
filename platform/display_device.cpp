// The display device: modes, surfaces in memory, lock, flip and blit; the backend shows the result.
#include "platform/display_device.h"
#include "platform/backend.h"
#include "platform/platform_internal.h"
#include "platform/system.h"

#include <algorithm>
#include <cstring>

// A device starts at DDSCL_NORMAL with one reference; mode and mode_set keep what
// ddraw_set_display_mode chose until full screen is left, and without them queries fall back to
// the backend's desktop mode.
struct DisplayDevice {
    int32_t refs;
    Window* window; // the exclusive window, or the window of the normal level
    uint32_t level;
    bool mode_set;
    DisplayMode mode;
};

// Pixels live in memory, pitch * height bytes, and refs counts owners; a primary with a chain
// holds one reference to back. lost and locked make lock, blit and flip refuse.
struct Surface {
    int32_t refs;
    bool primary;
    bool full_screen; // primary of an exclusive full-screen mode
    Surface* back;    // first back buffer of a flip chain (one reference held by the primary)
    Window* window;   // where the primary is shown
    Window* clipper;
    std::vector<uint8_t> memory;
    int32_t width, height, pitch;
    PixelFormat format;
    bool lost, locked;
};

namespace {

Surface* surface_new(int32_t width, int32_t height, const PixelFormat& format) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    Surface* surface = new Surface{};
    surface->refs = 1;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    const TestControlOps* controls = backend().test_controls;
    // Test controls may widen each row, so rows must be stepped by pitch: 640 pixels of RGB565
    // take 1280 bytes plus the padding.
    const int32_t padding = controls ? controls->pitch_padding() : 0;
    surface->pitch = width * pixel_format_bytes(format) + padding;
    surface->memory.assign(size_t(surface->pitch) * size_t(height), 0);
    if (controls) controls->surface_track(surface, true);
    return surface;
}

ScreenImage image_of(const Surface* surface) {
    return {surface->memory.data(), surface->width, surface->height, surface->pitch, surface->format};
}

void device_leave_full_screen(DisplayDevice* device) {
    // A window that is no longer live is left alone, but mode_set is cleared either way, so the
    // mode reads as the desktop's again.
    if (device->window && window_is_live(device->window)) {
        device->window->exclusive = false;
        if (device->window->full_screen) {
            device->window->full_screen = false;
            backend().video.window_set_full_screen(device->window, false);
        }
    }
    device->mode_set = false;
}

} // namespace

int32_t pixel_format_bytes(const PixelFormat& format) {
    // Rounded up to whole bytes: 15 bits take 2, 24 take 3.
    return (format.bit_count + 7) / 8;
}

bool screen_mode_accepted(int32_t screen_bits, int32_t bit_count, PixelFormat* format) {
    // The depth asked for must be the screen's, except that 16 is taken on a 15-bit screen and
    // gives RGB555; a screen depth without a case, such as 8, is refused.
    if (bit_count != screen_bits && !(screen_bits == 15 && bit_count == 16)) return false;
    switch (screen_bits) {
    case 32:
        *format = FORMAT_RGB32;
        return true;
    case 24:
        *format = FORMAT_RGB24;
        return true;
    case 16:
        *format = FORMAT_RGB565;
        return true;
    case 15:
        *format = FORMAT_RGB555;
        return true;
    default:
        return false;
    }
}

DisplayDevice* ddraw_create() {
    DisplayDevice* device = new DisplayDevice{};
    device->refs = 1;
    device->level = DDSCL_NORMAL;
    return device;
}

void ddraw_release(DisplayDevice* device) {
    // Only the last reference frees the device, after its window leaves full screen; the surfaces
    // it made are not freed with it.
    if (!device || --device->refs > 0) return;
    device_leave_full_screen(device);
    delete device;
}

bool ddraw_set_cooperative_level(DisplayDevice* device, Window* window, uint32_t flags) {
    if (!device) return false;
    // Exclusive needs both DDSCL_EXCLUSIVE and DDSCL_FULLSCREEN; any other flags leave full screen
    // first. A null window keeps the device's earlier one.
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) && (flags & DDSCL_FULLSCREEN);
    if (exclusive && !window_is_live(window)) return false;
    if (!exclusive) device_leave_full_screen(device);
    device->level = flags;
    if (window) device->window = window;
    if (exclusive) window->exclusive = true;
    return true;
}

bool ddraw_set_display_mode(DisplayDevice* device, int32_t width, int32_t height, int32_t bit_count) {
    // Only the DDSCL_EXCLUSIVE bit of the level is checked here; the backend decides which sizes
    // and depths the screen takes.
    if (!device || !(device->level & DDSCL_EXCLUSIVE) || !window_is_live(device->window)) return false;
    if (width <= 0 || height <= 0) return false;
    PixelFormat format{};
    if (!backend().video.mode_accepted(width, height, bit_count, &format)) return false;
    device->mode_set = true;
    device->mode = {width, height, format};
    device->window->full_screen = true;
    backend().video.window_set_full_screen(device->window, true);
    return true;
}

bool ddraw_get_display_mode(DisplayDevice* device, DisplayMode* mode) {
    if (!device || !mode) return false;
    if (device->mode_set)
        *mode = device->mode;
    else
        backend().video.desktop(mode);
    return true;
}

Surface* ddraw_create_primary(DisplayDevice* device, int32_t back_buffer_count) {
    if (!device) return nullptr;
    DisplayMode mode;
    ddraw_get_display_mode(device, &mode);
    // A chain needs a mode set under an exclusive level; any positive back_buffer_count makes one
    // back buffer, whose single reference the primary holds.
    const bool full = device->mode_set && (device->level & DDSCL_EXCLUSIVE);
    if (back_buffer_count > 0 && !full) return nullptr; // a flip chain needs exclusive full screen
    Surface* primary = surface_new(mode.width, mode.height, mode.format);
    if (!primary) return nullptr;
    primary->primary = true;
    primary->full_screen = full;
    primary->window = device->window;
    if (back_buffer_count > 0) {
        primary->back = surface_new(mode.width, mode.height, mode.format);
        primary->back->window = device->window;
    }
    return primary;
}

Surface* ddraw_create_offscreen(DisplayDevice* device, int32_t width, int32_t height) {
    if (!device) return nullptr;
    DisplayMode mode;
    ddraw_get_display_mode(device, &mode);
    return surface_new(width, height, mode.format);
}

bool ddraw_attach_clipper(DisplayDevice* device, Surface* primary, Window* window) {
    // The remembered window replaces the primary's own window as the target of blits onto the
    // screen.
    if (!device || !primary || !primary->primary || !window_is_live(window)) return false;
    primary->clipper = window;
    return true;
}

Surface* surface_get_back_buffer(Surface* primary) {
    if (!primary || !primary->back) return nullptr;
    // The caller gets a reference of its own to release; the primary's reference keeps the buffer
    // alive after that.
    primary->back->refs++;
    return primary->back;
}

void surface_release(Surface* surface) {
    if (!surface || --surface->refs > 0) return;
    // The back buffer is freed with its primary only when no caller still holds a reference from
    // surface_get_back_buffer.
    if (surface->back) surface_release(surface->back);
    if (const TestControlOps* controls = backend().test_controls) controls->surface_track(surface, false);
    delete surface;
}

bool surface_lock(Surface* surface, SurfaceLock* lock) {
    // One lock at a time, and locked also blocks blits until surface_unlock; test controls can
    // refuse any lock.
    if (!surface || !lock || surface->lost || surface->locked) return false;
    if (backend().test_controls && backend().test_controls->locks_fail()) return false;
    surface->locked = true;
    *lock = {surface->memory.data(), surface->pitch, surface->width, surface->height, surface->format};
    return true;
}

void surface_unlock(Surface* surface) {
    if (surface) surface->locked = false;
}

bool surface_is_lost(Surface* surface) {
    return surface && surface->lost;
}

bool surface_restore(Surface* surface) {
    if (!surface) return false;
    // Restoring clears lost on the surface and its back buffer but leaves their memory as it was.
    surface->lost = false;
    if (surface->back) surface->back->lost = false;
    return true;
}

// Marks a surface lost (headless backend).
void surface_mark_lost(Surface* surface) {
    surface->lost = true;
}

bool surface_flip(Surface* primary) {
    if (!primary || !primary->back || primary->lost || primary->back->lost) return false;
    // Swapping the vectors exchanges their buffers without copying, so after the flip the back
    // buffer holds the frame shown before.
    std::swap(primary->memory, primary->back->memory);
    const Rect whole = {0, 0, primary->width, primary->height};
    backend().video.present(primary->window, image_of(primary), whole, nullptr, true);
    return true;
}

bool surface_blit(Surface* dst, const Rect* dst_rect, Surface* src, const Rect* src_rect) {
    if (!dst || !src || dst->lost || src->lost || dst->locked || src->locked) return false;
    Rect s = src_rect ? *src_rect : Rect{0, 0, src->width, src->height};
    // The source rectangle is clamped to the source: {-10, 0, 50, 20} on a 40x30 surface becomes
    // {0, 0, 40, 20}; nothing left after clamping is refused.
    s.left = std::clamp(s.left, 0, src->width);
    s.right = std::clamp(s.right, 0, src->width);
    s.top = std::clamp(s.top, 0, src->height);
    s.bottom = std::clamp(s.bottom, 0, src->height);
    if (s.right <= s.left || s.bottom <= s.top) return false;
    if (dst->primary) {
        // Onto the screen: the window behind the clipper shows the source, scaled onto the rectangle.
        Window* window = dst->clipper ? dst->clipper : dst->window;
        Rect d = dst_rect ? *dst_rect : Rect{0, 0, dst->width, dst->height};
        if (window_is_live(window)) {
            Point origin{0, 0};
            window_client_to_screen(window, &origin);
            // Subtracting the window's client origin turns screen coordinates into client ones:
            // with the origin at (100, 50), {100, 50, 740, 530} becomes {0, 0, 640, 480}. A window
            // that is not live gets the rectangle as given.
            d = {d.left - origin.x, d.top - origin.y, d.right - origin.x, d.bottom - origin.y};
        }
        if (d.right <= d.left || d.bottom <= d.top) return false;
        backend().video.present(window, image_of(src), s, &d, false);
        return true;
    }
    // Between memory surfaces of the same format: nearest-neighbour scaling, clipped to the target.
    if (dst->format.bit_count != src->format.bit_count) return false;
    Rect d = dst_rect ? *dst_rect : Rect{0, 0, dst->width, dst->height};
    const int32_t dw = d.right - d.left, dh = d.bottom - d.top;
    if (dw <= 0 || dh <= 0) return false;
    // Only bit counts were compared, so RGB565 and RGB555 copy into each other unchanged.
    const int32_t bytes = pixel_format_bytes(src->format);
    for (int32_t y = std::max(0, d.top); y < std::min(dst->height, d.bottom); ++y) {
        // Each destination pixel reads the source pixel at its proportional place, computed in 64
        // bits: from 320 source columns onto 640, x = d.left + 3 reads s.left + 1. The loops clip
        // to the destination but measure from the unclipped rectangle, so clipping does not shift
        // the picture.
        const int32_t sy = s.top + int32_t(int64_t(y - d.top) * (s.bottom - s.top) / dh);
        for (int32_t x = std::max(0, d.left); x < std::min(dst->width, d.right); ++x) {
            const int32_t sx = s.left + int32_t(int64_t(x - d.left) * (s.right - s.left) / dw);
            std::memcpy(&dst->memory[size_t(y) * dst->pitch + size_t(x) * bytes],
                        &src->memory[size_t(sy) * src->pitch + size_t(sx) * bytes], bytes);
        }
    }
    return true;
}

// Widens one row to 0x00RRGGBB words: 32-bit pixels lose their top byte, 24-bit ones are read as
// blue, green, red; a red mask of 0xF800 picks 5-6-5, any other 16-bit mask 5-5-5.
void expand_row_to_rgb32(const uint8_t* src, const PixelFormat& format, int32_t width, uint32_t* dst) {
    switch (format.bit_count) {
    case 32:
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v;
            std::memcpy(&v, src + 4 * x, 4);
            dst[x] = v & 0xFFFFFF;
        }
        break;
    case 24:
        for (int32_t x = 0; x < width; ++x)
            dst[x] = uint32_t(src[3 * x]) | uint32_t(src[3 * x + 1]) << 8 | uint32_t(src[3 * x + 2]) << 16;
        break;
    case 16:
    case 15: {
        const bool r565 = format.red_mask == 0xF800;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = uint32_t(src[2 * x]) | uint32_t(src[2 * x + 1]) << 8;
            uint32_t r, g, b;
            if (r565) {
                r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                g = (g << 2) | (g >> 4);
            } else {
                r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                g = (g << 3) | (g >> 2);
            }
            // Each channel is widened by repeating its high bits below it, so a full channel
            // reaches 255: red 31 gives 248 | 7 = 255.
            r = (r << 3) | (r >> 2);
            b = (b << 3) | (b >> 2);
            dst[x] = r << 16 | g << 8 | b;
        }
        break;
    }
    default: // palette or unknown formats show black
        std::memset(dst, 0, size_t(width) * 4);
    }
}

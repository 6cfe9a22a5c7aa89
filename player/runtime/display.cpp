// The show's window and display: the mode ladder, present_frame, the window's keys.
#include "player/runtime/display.h"

#include "platform/display_device.h"
#include "platform/simd.h"
#include "platform/system.h"
#include "player/runtime/run_mode.h"
#include "player/runtime/music.h"
#include "player/runtime/screenshot.h"
#include "player/runtime/show_keys.h"
#include "player/runtime/startup.h"
#include "player/runtime/stretch.h"
#include "player/runtime/tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

uint32_t* fb;
int32_t fb_width;
int32_t fb_height;
int32_t fb_pixel_count;
int32_t row_offset[ROW_OFFSET_COUNT];
const uint32_t* last_frame;

bool full_screen = true;
int32_t screen_format;
PixelLayout pixel_layout;
bool flip_chain;
bool offscreen_blit;
Rect client_rect;
Rect saved_window_rect;

namespace {

Window* window;
DisplayDevice* device;
Surface* primary;
Surface* back_buffer;
Surface* offscreen;
int32_t display_width, display_height;
std::vector<uint32_t> fb_storage;

inline constexpr uint32_t FULL_SCREEN_LEVEL = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT;

bool window_create() {
    const WindowClass window_class = {CS_HREDRAW | CS_VREDRAW, window_proc, "morvane", "morvane"};
    window_register_class(window_class);
    window =
        ::window_create(WS_EX_TOPMOST, "morvane", SHOW_TITLE, WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0,
                        0, display_width + 8, display_height + 18);
    if (!window) return false;
    window_show(window, startup_show_command());
    window_update(window);
    window_get_rect(window, &saved_window_rect);
    return true;
}

void cooperative_level_set() {
    if (full_screen)
        ddraw_set_cooperative_level(device, window, FULL_SCREEN_LEVEL);
    else
        ddraw_set_cooperative_level(device, nullptr, DDSCL_NORMAL);
}

void surfaces_release() {
    surface_release(back_buffer);
    back_buffer = nullptr;
    surface_release(primary);
    primary = nullptr;
    surface_release(offscreen);
    offscreen = nullptr;
}

bool display_try_mode(int32_t w, int32_t h, int32_t bits, bool first_rung) {
    if (full_screen) {
        if (first_rung) window_get_rect(window, &saved_window_rect);
        window_set_pos(window, true, 0, 0, w, h, 0);
        window_update(window);
        if (!ddraw_set_display_mode(device, w, h, bits)) return false;
        primary = ddraw_create_primary(device, 2);
        if (!primary) primary = ddraw_create_primary(device, 1);
        if (!primary) return false;
        back_buffer = surface_get_back_buffer(primary);
        if (!back_buffer) return false;
        flip_chain = true;
        offscreen_blit = false;
    } else {
        const Rect& r = saved_window_rect;
        window_set_pos(window, true, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
        window_update(window);
        primary = ddraw_create_primary(device, 0);
        if (!primary) return false;
        if (!ddraw_attach_clipper(device, primary, window)) return false;
        flip_chain = false;
        offscreen_blit = true;
    }
    DisplayMode mode;
    if (!ddraw_get_display_mode(device, &mode)) return false;
    const PixelFormat& f = mode.format;
    screen_format = f.bit_count;
    const uint32_t mask_sum = f.red_mask + f.green_mask + f.blue_mask;
    if (mask_sum == 0xFFFF) screen_format = 16;
    if (mask_sum == 0x7FFF) screen_format = 15;
    pixel_layout = PixelLayout::none;
    if (f.red_mask == 0x7C00 && f.green_mask == 0x03E0 && f.blue_mask == 0x001F)
        pixel_layout = PixelLayout::rgb555;
    if (f.red_mask == 0xF800 && f.green_mask == 0x07E0 && f.blue_mask == 0x001F)
        pixel_layout = PixelLayout::rgb565;
    offscreen = ddraw_create_offscreen(device, w, h);
    return offscreen != nullptr;
}

bool display_set_mode(int32_t width, int32_t height, bool windowed) {
    if (windowed) {
        ddraw_set_cooperative_level(device, nullptr, DDSCL_NORMAL);
        full_screen = false;
    } else {
        ddraw_set_cooperative_level(device, window, FULL_SCREEN_LEVEL);
        full_screen = true;
    }
    struct Rung {
        int32_t scale, bits, format_after;
    };
    static constexpr Rung ladder[] = {
        {1, 32, 0}, {1, 24, 0}, {1, 16, 0}, {2, 16, FORMAT_16_DOUBLED}, {2, 15, FORMAT_15_DOUBLED}};
    bool first = true;
    for (const Rung& rung : ladder) {
        // A failed rung leaves nothing behind for the next one.
        if (display_try_mode(width * rung.scale, height * rung.scale, rung.bits, first)) {
            if (rung.format_after) screen_format = rung.format_after;
            return true;
        }
        surfaces_release();
        first = false;
    }
    return false;
}

void convert_row_24_plain(const uint32_t* src, int32_t from, int32_t count, uint8_t* dst) {
    for (int32_t x = from; x < count; ++x) {
        dst[3 * x] = uint8_t(src[x]);
        dst[3 * x + 1] = uint8_t(src[x] >> 8);
        dst[3 * x + 2] = uint8_t(src[x] >> 16);
    }
}

// Four pixels at a time: one byte shuffle drops every fourth byte. The 16-byte store reaches 4 bytes
// beyond the 12 it fills, so the loop stops while a whole store still fits in the row.
TVK_SIMD_TARGET("ssse3")
void convert_row_24_shuffle(const uint32_t* src, int32_t count, uint8_t* dst) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 6 <= count; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(in, order));
    }
    convert_row_24_plain(src, x, count, dst);
}

void convert_row_24(const uint32_t* src, int32_t count, uint8_t* dst) {
    static const bool shuffle = simd_has_shuffle();
    if (shuffle)
        convert_row_24_shuffle(src, count, dst);
    else
        convert_row_24_plain(src, 0, count, dst);
}

// Surface rows need not be aligned to two bytes (a pitch may be odd).
inline void store_16(uint8_t* dst, uint16_t value) {
    std::memcpy(dst, &value, 2);
}

// Eight pixels a step in SSE2: the fields are masked into place in 32-bit lanes, then packed to
// 16 bits (moved into the signed range and back, since the pack saturates signed values).
template <int RedShift, uint32_t RedMask, int GreenShift, uint32_t GreenMask>
void convert_row_16_fields(const uint32_t* src, int32_t count, uint8_t* dst) {
    const __m128i red = _mm_set1_epi32(int32_t(RedMask)), green = _mm_set1_epi32(int32_t(GreenMask));
    const __m128i blue = _mm_set1_epi32(0x1F), bias32 = _mm_set1_epi32(0x8000),
                  bias16 = _mm_set1_epi16(-0x8000);
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        __m128i half[2];
        for (int32_t i = 0; i < 2; ++i) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4 * i));
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, RedShift), red),
                                                        _mm_and_si128(_mm_srli_epi32(p, GreenShift), green)),
                                           _mm_and_si128(_mm_srli_epi32(p, 3), blue));
            half[i] = _mm_sub_epi32(v, bias32);
        }
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(half[0], half[1]), bias16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x), packed);
    }
    for (; x < count; ++x) store_16(dst + 2 * x, pixel_pack_16(src[x], RedMask == 0x7C00));
}

void convert_row_16(const uint32_t* src, int32_t count, PixelLayout layout, uint8_t* dst) {
    if (layout == PixelLayout::rgb555)
        convert_row_16_fields<9, 0x7C00, 6, 0x03E0>(src, count, dst);
    else
        convert_row_16_fields<8, 0xF800, 5, 0x07E0>(src, count, dst);
}

} // namespace

void convert_frame(const uint32_t* pixels, int32_t width, int32_t height, int32_t format, PixelLayout layout,
                   uint8_t* surface, int32_t pitch, int32_t surface_width, int32_t surface_height) {
    if (!pixels || !surface || width <= 0 || height <= 0) return;
    const int32_t rows = std::min(height, surface_height);
    const int32_t count = std::min(width, surface_width);
    switch (format) {
    case 32:
        // One copy when the rows lie end to end: on the page every copy is a call of its own.
        if (pitch == width * 4 && count == width) {
            std::memcpy(surface, pixels, size_t(rows) * size_t(pitch));
            break;
        }
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(surface + size_t(y) * pitch, pixels + size_t(y) * width, size_t(count) * 4);
        break;
    case 24:
        for (int32_t y = 0; y < rows; ++y)
            convert_row_24(pixels + size_t(y) * width, count, surface + size_t(y) * pitch);
        break;
    case 16:
    case 15:
        if (layout == PixelLayout::none) break;
        for (int32_t y = 0; y < rows; ++y)
            convert_row_16(pixels + size_t(y) * width, count, layout, surface + size_t(y) * pitch);
        break;
    case FORMAT_16_DOUBLED:
    case FORMAT_15_DOUBLED: {
        if (layout == PixelLayout::none) break;
        // Each pixel becomes a 2x2 block; the picture is centred in a taller surface, rows around it black.
        const int32_t top = std::max(0, (surface_height - 2 * height) / 2);
        const int32_t columns = std::min(width, surface_width / 2);
        for (int32_t y = 0; y < surface_height; ++y) {
            uint8_t* out = surface + size_t(y) * pitch;
            const int32_t src_y = (y - top) / 2;
            if (y < top || src_y >= height) {
                std::memset(out, 0, size_t(surface_width) * 2);
                continue;
            }
            const uint32_t* src = pixels + size_t(src_y) * width;
            for (int32_t x = 0; x < columns; ++x) {
                const uint16_t v = pixel_pack_16(src[x], layout == PixelLayout::rgb555);
                store_16(out + 4 * x, v);
                store_16(out + 4 * x + 2, v);
            }
        }
        break;
    }
    default: // an 8-bit desktop or an unknown format shows nothing
        break;
    }
}

bool display_open(int32_t width, int32_t height, bool windowed) {
    fb_width = display_width = width;
    fb_height = display_height = height;
    fb_pixel_count = width * height;
    if (!window_create()) return false;
    device = ddraw_create();
    if (!device) return false;
    cooperative_level_set();
    display_set_mode(width, height, windowed);
    for (int32_t y = 0; y < ROW_OFFSET_COUNT; ++y) row_offset[y] = y * fb_width;
    fb_storage.assign(size_t(2) * size_t(width) * size_t(height), 0);
    fb = fb_storage.data();
    fill_pixels(fb, 0);
    present_frame(fb);
    return true;
}

void present_frame(const uint32_t* pixels) {
    frame_show(pixels);
    frame_time_advance(pixels);
    music_poll_position();
    if (poll_messages()) quit();
}

void frame_time_advance(const uint32_t* pixels) {
    frames_presented++;
    capture_end_if_interrupted();
    show_hash_print(pixels);
    capture_frame(pixels);
    show_clock_step();
}

void frame_show(const uint32_t* pixels) {
    last_frame = pixels;
    Surface* target = offscreen_blit ? offscreen : flip_chain ? back_buffer : primary;
    if (surface_is_lost(offscreen)) surface_restore(offscreen);
    if (surface_is_lost(primary)) surface_restore(primary);
    SurfaceLock lock;
    if (pixels && surface_lock(target, &lock)) {
        convert_frame(pixels, display_width, display_height, screen_format, pixel_layout, lock.bits,
                      lock.pitch, lock.width, lock.height);
        surface_unlock(target);
        if (offscreen_blit) {
            Point origin = {0, 0};
            window_client_to_screen(window, &origin);
            const Rect dst = {client_rect.left + origin.x, client_rect.top + origin.y,
                              client_rect.right + origin.x, client_rect.bottom + origin.y};
            const Rect src = {0, 0, display_width, display_height};
            surface_blit(primary, &dst, offscreen, &src);
        }
        if (full_screen && flip_chain) surface_flip(primary);
    }
}

bool poll_messages() {
    Message message;
    while (message_peek(&message)) {
        if (message.message == WM_QUIT) return true;
        message_translate(&message);
        message_dispatch(&message);
    }
    // SIGINT or SIGTERM ends a real-time show as Escape does; a capture finishes itself.
    if (show_run().virtual_time || !interrupt_caught()) return false;
    interrupt_take();
    return true;
}

intptr_t window_proc(Window* w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WM_PAINT:
        window_begin_paint(w);
        window_get_client_rect(w, &client_rect);
        window_end_paint(w);
        return window_default_proc(w, message, wparam, lparam);
    case WM_DESTROY:
        quit();
    case WM_SETCURSOR:
        if (full_screen) {
            cursor_set_none();
            return 1;
        }
        return window_default_proc(w, message, wparam, lparam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (const ShowKey* key = show_key_find(wparam, message == WM_SYSKEYDOWN)) {
            switch (key->action) {
            case KeyAction::end_show:
                quit();
            case KeyAction::screenshot:
                screenshot();
                break;
            case KeyAction::full_screen:
                full_screen = !full_screen;
                display_recreate();
                break;
            case KeyAction::makers_page:
                if (full_screen) {
                    full_screen = false;
                    display_recreate();
                }
                shell_open(MAKERS_ADDRESS);
                break;
            }
        }
        window_get_client_rect(w, &client_rect);
        return window_default_proc(w, message, wparam, lparam);
    default:
        return window_default_proc(w, message, wparam, lparam);
    }
}

void display_recreate() {
    display_release();
    pixel_layout = PixelLayout::none;
    screen_format = 0;
    offscreen_blit = false;
    flip_chain = true;
    device = ddraw_create();
    if (!device) return;
    cooperative_level_set();
    display_set_mode(display_width, display_height, !full_screen);
}

void display_release() {
    surfaces_release();
    ddraw_release(device);
    device = nullptr;
}

void display_free_framebuffer() {
    fb_storage.clear();
    fb_storage.shrink_to_fit();
    fb = nullptr;
    last_frame = nullptr; // it pointed into the Framebuffer, or at pixels already gone
}

Window* display_window() {
    return window;
}

Surface* display_primary() {
    return primary;
}

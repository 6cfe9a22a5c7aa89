// The show's window and display: the mode ladder, present_frame, the window's keys.
#include "player/runtime/display.h"

#include "platform/display_device.h"
#include "platform/system.h"
#include "player/runtime/music.h"
#include "player/runtime/run_mode.h"
#include "player/runtime/screenshot.h"
#include "player/runtime/show_keys.h"
#include "player/runtime/startup.h"
#include "player/runtime/tables.h"

namespace {

// The single display state, shared by every function here and read elsewhere through
// display_state.
Display display;

// Used only while full_screen is set; windowed mode takes DDSCL_NORMAL with no window.
inline constexpr uint32_t FULL_SCREEN_LEVEL = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT;

// The window's rectangle is saved once it is created, so that display_try_mode can put the window
// back there when windowed.
bool window_create() {
    const WindowClass window_class = {CS_HREDRAW | CS_VREDRAW, window_proc, "morvane", "morvane"};
    window_register_class(window_class);
    display.window =
        ::window_create(WS_EX_TOPMOST, "morvane", SHOW_TITLE, WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0,
                        0, display.width + 8, display.height + 18);
    if (!display.window) return false;
    window_show(display.window, startup_show_command());
    window_update(display.window);
    window_get_rect(display.window, &display.saved_window_rect);
    return true;
}

void cooperative_level_set() {
    if (display.full_screen)
        ddraw_set_cooperative_level(display.device, display.window, FULL_SCREEN_LEVEL);
    else
        ddraw_set_cooperative_level(display.device, nullptr, DDSCL_NORMAL);
}

void surfaces_release() {
    surface_release(display.back_buffer);
    display.back_buffer = nullptr;
    surface_release(display.primary);
    display.primary = nullptr;
    surface_release(display.offscreen);
    display.offscreen = nullptr;
}

// One rung of the mode ladder. Full screen saves the window rectangle on the first rung only, so
// later rungs keep the windowed size, then switches the mode and asks for a primary with two back
// buffers, then one. Windowed restores that rectangle and draws through an offscreen surface
// blitted to a clipped primary. On false, surfaces are left for the caller to release.
bool display_try_mode(int32_t w, int32_t h, int32_t bits, bool first_rung) {
    Display& d = display;
    if (d.full_screen) {
        if (first_rung) window_get_rect(d.window, &d.saved_window_rect);
        window_set_pos(d.window, true, 0, 0, w, h, 0);
        window_update(d.window);
        if (!ddraw_set_display_mode(d.device, w, h, bits)) return false;
        d.primary = ddraw_create_primary(d.device, 2);
        if (!d.primary) d.primary = ddraw_create_primary(d.device, 1);
        if (!d.primary) return false;
        d.back_buffer = surface_get_back_buffer(d.primary);
        if (!d.back_buffer) return false;
        d.flip_chain = true;
        d.offscreen_blit = false;
    } else {
        const Rect& r = d.saved_window_rect;
        window_set_pos(d.window, true, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
        window_update(d.window);
        d.primary = ddraw_create_primary(d.device, 0);
        if (!d.primary) return false;
        if (!ddraw_attach_clipper(d.device, d.primary, d.window)) return false;
        d.flip_chain = false;
        d.offscreen_blit = true;
    }
    DisplayMode mode;
    if (!ddraw_get_display_mode(d.device, &mode)) return false;
    const PixelFormat& f = mode.format;
    d.screen_format = f.bit_count;
    // Masks summing to 0xFFFF are 16-bit 5-6-5 (0xF800 + 0x07E0 + 0x001F), and to 0x7FFF 15-bit
    // 5-5-5 (0x7C00 + 0x03E0 + 0x001F); other formats keep bit_count.
    const uint32_t mask_sum = f.red_mask + f.green_mask + f.blue_mask;
    if (mask_sum == 0xFFFF) d.screen_format = 16;
    if (mask_sum == 0x7FFF) d.screen_format = 15;
    // pixel_layout names the exact channel order and stays none for any other mask arrangement,
    // whatever screen_format says.
    d.pixel_layout = PixelLayout::none;
    if (f.red_mask == 0x7C00 && f.green_mask == 0x03E0 && f.blue_mask == 0x001F)
        d.pixel_layout = PixelLayout::rgb555;
    if (f.red_mask == 0xF800 && f.green_mask == 0x07E0 && f.blue_mask == 0x001F)
        d.pixel_layout = PixelLayout::rgb565;
    d.offscreen = ddraw_create_offscreen(d.device, w, h);
    return d.offscreen != nullptr;
}

// Tries the rungs in order: the frame's own size at 32, 24, then 16 bits, then double size at 16
// and 15 bits. A 320x200 frame that gets no mode at its own size tries 640x400, and a doubled
// rung's success replaces the measured screen_format with its doubled format. Returns false when
// every rung fails.
bool display_set_mode(int32_t width, int32_t height, bool windowed) {
    display.full_screen = !windowed;
    cooperative_level_set();
    struct Rung {
        int32_t scale, bits, format_after;
    };
    static constexpr Rung ladder[] = {
        {1, 32, 0}, {1, 24, 0}, {1, 16, 0}, {2, 16, FORMAT_16_DOUBLED}, {2, 15, FORMAT_15_DOUBLED}};
    bool first = true;
    for (const Rung& rung : ladder) {
        // A failed rung leaves nothing behind for the next one.
        if (display_try_mode(width * rung.scale, height * rung.scale, rung.bits, first)) {
            if (rung.format_after) display.screen_format = rung.format_after;
            return true;
        }
        surfaces_release();
        first = false;
    }
    return false;
}

// The show's keys act here, on their way through the window's messages; the end of the show is
// only asked for, and the frame loop ends it.
void key_act(KeyAction action) {
    switch (action) {
    case KeyAction::end_show:
        display.end_requested = true;
        break;
    case KeyAction::screenshot:
        screenshot();
        break;
    case KeyAction::full_screen:
        display.full_screen = !display.full_screen;
        display_recreate();
        break;
    // Full screen is left first, by rebuilding the display windowed, before the page is opened.
    case KeyAction::makers_page:
        if (display.full_screen) {
            display.full_screen = false;
            display_recreate();
        }
        shell_open(MAKERS_ADDRESS);
        break;
    }
}

} // namespace

const Display& display_state() {
    return display;
}

bool display_open(int32_t width, int32_t height, bool windowed) {
    framebuffer_size_set(width, height);
    display.width = width;
    display.height = height;
    display.full_screen = !windowed;
    display.end_requested = false;
    if (!window_create()) return false;
    display.device = ddraw_create();
    if (!display.device) return false;
    cooperative_level_set();
    display_set_mode(width, height, windowed);
    // Storage for 2 x width x height pixels, zeroed; fb points at its start and stays valid until
    // display_free_framebuffer.
    display.framebuffer_storage.assign(size_t(2) * size_t(width) * size_t(height), 0);
    fb = display.framebuffer_storage.data();
    fill_pixels(fb, 0);
    // The opening frame belongs to the show's start: a run started at a later stretch counts it
    // unseen, as it does every frame before that stretch.
    present_frame(show_run().start_stretch > 0 ? nullptr : fb);
    return true;
}

// Every shown frame takes this order: draw it, advance the show clock and captures, follow the
// music, then handle messages; when those ask for the end, quit is called.
void present_frame(const uint32_t* pixels) {
    frame_show(pixels);
    frame_time_advance(pixels);
    music_poll_position();
    if (poll_messages()) quit();
}

// A null pixels still counts as a frame and moves the clock, as the opening frame does in a run
// that starts at a later stretch.
void frame_time_advance(const uint32_t* pixels) {
    display.frames_presented++;
    capture_end_if_interrupted();
    show_hash_print(pixels);
    capture_frame(pixels);
    show_clock_step();
}

// Draws into the offscreen surface when windowed, into the back buffer of a flip chain, or else
// into the primary; a lost offscreen or primary surface is restored first, and a null pixels draws
// nothing.
void frame_show(const uint32_t* pixels) {
    Display& d = display;
    d.last_frame = pixels;
    Surface* target = d.offscreen_blit ? d.offscreen : d.flip_chain ? d.back_buffer : d.primary;
    if (surface_is_lost(d.offscreen)) surface_restore(d.offscreen);
    if (surface_is_lost(d.primary)) surface_restore(d.primary);
    SurfaceLock lock;
    if (pixels && surface_lock(target, &lock)) {
        convert_frame(pixels, d.width, d.height, d.screen_format, d.pixel_layout, lock.bits, lock.pitch,
                      lock.width, lock.height);
        surface_unlock(target);
        if (d.offscreen_blit) {
            Point origin = {0, 0};
            window_client_to_screen(d.window, &origin);
            // client_rect, refreshed on paint and key messages, is moved to screen coordinates so
            // that the blit lands in the window's client area.
            const Rect& c = d.client_rect;
            const Rect dst = {c.left + origin.x, c.top + origin.y, c.right + origin.x, c.bottom + origin.y};
            const Rect src = {0, 0, d.width, d.height};
            surface_blit(d.primary, &dst, d.offscreen, &src);
        }
        if (d.full_screen && d.flip_chain) surface_flip(d.primary);
    }
}

bool poll_messages() {
    Message message;
    // Messages are taken until one asks for the end: an end request from a key or from closing the
    // window stops the loop before more are handled.
    while (!display.end_requested && message_peek(&message)) {
        if (message.message == WM_QUIT) return true;
        message_translate(&message);
        message_dispatch(&message);
    }
    if (display.end_requested) return true;
    // SIGINT or SIGTERM ends a real-time show as Escape does; a capture finishes itself.
    if (show_run().virtual_time || !interrupt_caught()) return false;
    interrupt_take();
    return true;
}

intptr_t window_proc(Window* w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WM_PAINT:
        window_begin_paint(w);
        window_get_client_rect(w, &display.client_rect);
        window_end_paint(w);
        return window_default_proc(w, message, wparam, lparam);
    case WM_CLOSE:
    case WM_DESTROY:
        // The window stays until the show has ended, as it does after Escape.
        display.end_requested = true;
        return 0;
    case WM_SETCURSOR:
        if (display.full_screen) {
            cursor_set_none();
            return 1;
        }
        return window_default_proc(w, message, wparam, lparam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (const ShowKey* key = show_key_find(wparam, message == WM_SYSKEYDOWN)) key_act(key->action);
        // The client rectangle is read again after the key acts, since full_screen may have
        // changed the window.
        window_get_client_rect(w, &display.client_rect);
        return window_default_proc(w, message, wparam, lparam);
    default:
        return window_default_proc(w, message, wparam, lparam);
    }
}

// Fields are reset to their state before any mode was set; when no device can be made, the display
// is left released with a null device.
void display_recreate() {
    display_release();
    display.pixel_layout = PixelLayout::none;
    display.screen_format = 0;
    display.offscreen_blit = false;
    display.flip_chain = true;
    display.device = ddraw_create();
    if (!display.device) return;
    cooperative_level_set();
    display_set_mode(display.width, display.height, !display.full_screen);
}

void display_release() {
    surfaces_release();
    ddraw_release(display.device);
    display.device = nullptr;
}

void display_free_framebuffer() {
    // The storage is shrunk as well as cleared, so its memory is returned.
    display.framebuffer_storage.clear();
    display.framebuffer_storage.shrink_to_fit();
    fb = nullptr;
    display.last_frame = nullptr; // it pointed into the Framebuffer, or at pixels already gone
}

Window* display_window() {
    return display.window;
}

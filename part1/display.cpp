// The plug-in's window and full-screen display through the platform's window and device.
#include "part1/display.h"

#include "platform/session.h"
#include "platform/system.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

namespace part1 {

namespace {

// Set by the window procedure and cleared only by plugin_quit_reset, so once set it stays set
// across frames.
int32_t quit_flag;

} // namespace

int32_t plugin_quit() {
    return quit_flag;
}

void plugin_quit_reset() {
    quit_flag = 0;
}

// Closing and destroying set the flag and still reach the default procedure; Escape returns 0 at
// once, so the default procedure never sees that key.
intptr_t plugin_window_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
        quit_flag = 1;
        break;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) {
            quit_flag = 1;
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Keeps the screen saver and monitor power-down from starting during the show.
        if (wparam == SC_SCREENSAVE || wparam == SC_MONITORPOWER) return 0;
        break;
    }
    return window_default_proc(window, message, wparam, lparam);
}

int32_t plugin_display_open(PluginDisplay* display) {
    window_register_class(
        WindowClass{CS_OWNDC | CS_HREDRAW | CS_VREDRAW, plugin_window_proc, PLUGIN_CLASS_NAME, nullptr});
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    screen_size(&screen_width, &screen_height);
    // A frame-sized window, centred on the screen.
    display->window =
        window_create(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, PLUGIN_CLASS_NAME, PLUGIN_TITLE,
                      WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, (screen_width - FRAME_WIDTH) / 2,
                      (screen_height - FRAME_HEIGHT) / 2, FRAME_WIDTH, FRAME_HEIGHT);
    window_set_pos(display->window, true, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    window_show(display->window, SW_SHOW);
    window_set_foreground(display->window);
    window_set_focus(display->window);

    display->device = ddraw_create();
    ddraw_set_cooperative_level(display->device, display->window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    bool mode_set = false;
    // Depths are tried from deepest down. If none is accepted, depth stays 16 while mode_set is
    // false, so the layout check below is skipped.
    for (int32_t depth : {32, 24, 16}) {
        display->depth = depth;
        mode_set = ddraw_set_display_mode(display->device, FRAME_WIDTH, FRAME_HEIGHT, depth);
        if (mode_set) break;
    }
    if (mode_set && display->depth == 16) {
        DisplayMode mode{};
        ddraw_get_display_mode(display->device, &mode);
        // A red mask of 0x7C00 is the 5-5-5 layout, stored as depth 15; 0xF800 is 5-6-5 and keeps
        // 16. Any other mask returns 0 with the window and device still open.
        if (mode.format.red_mask == 0x7C00) {
            display->depth = 15;
        } else if (mode.format.red_mask != 0xF800) {
            char text[128];
            snprintf(text, sizeof text,
                     "part1.dat: the screen's 16-bit pixel layout (red mask 0x%X) is not supported\n",
                     mode.format.red_mask);
            message_box(text, PLUGIN_TITLE);
            return 0;
        }
    }
    display->primary = ddraw_create_primary(display->device, 1);
    display->back_buffer = surface_get_back_buffer(display->primary);
    cursor_show(false);
    return 1;
}

// At most one message is handled a call; others wait for later frames.
void plugin_display_poll(PluginDisplay*) {
    Message message;
    if (message_peek(&message)) {
        message_translate(&message);
        message_dispatch(&message);
    }
}

// Pixels are written low byte first: 32 bits copy a row whole, 24 keep the low three bytes, 16 and
// 15 store the packed word little-endian.
void convert_frame(const uint32_t* pixels, int32_t frame_width, int32_t rows, int32_t columns, uint8_t* bits,
                   int32_t pitch, int32_t depth) {
    for (int32_t y = 0; y < rows; y++) {
        const uint32_t* in = pixels + size_t(y) * size_t(frame_width);
        uint8_t* out = bits + size_t(y) * size_t(pitch);
        if (depth == 32) {
            memcpy(out, in, size_t(columns) * 4);
        } else if (depth == 24) {
            for (int32_t x = 0; x < columns; x++) {
                out[x * 3] = uint8_t(in[x]);
                out[x * 3 + 1] = uint8_t(in[x] >> 8);
                out[x * 3 + 2] = uint8_t(in[x] >> 16);
            }
        } else {
            // 16 bits as 5-6-5 or 15 as 5-5-5.
            for (int32_t x = 0; x < columns; x++) {
                const uint16_t word = pixel_pack_16(in[x], depth == 15);
                out[x * 2] = uint8_t(word);
                out[x * 2 + 1] = uint8_t(word >> 8);
            }
        }
    }
}

void plugin_display_present(PluginDisplay* display, const uint32_t* pixels) {
    SurfaceLock lock{};
    if (display->back_buffer && surface_lock(display->back_buffer, &lock)) {
        // Bytes a pixel: (32 + 1) / 8 = 4, (24 + 1) / 8 = 3, and both 16 and 15 give 2.
        int32_t bytes = (display->depth + 1) / 8;
        // The frame is 320x240; a screen of another size gets the part both share.
        int32_t columns = lock.width < FRAME_WIDTH ? lock.width : FRAME_WIDTH;
        int32_t rows = lock.height < FRAME_HEIGHT ? lock.height : FRAME_HEIGHT;
        // A row must fit in the pitch: 320 columns at 2 bytes need a pitch of at least 640, or the
        // frame is not written at all.
        if (lock.bits && columns > 0 && rows > 0 && lock.pitch >= columns * bytes)
            convert_frame(pixels, FRAME_WIDTH, rows, columns, lock.bits, lock.pitch, display->depth);
        // Unlocked whether or not the frame was written, and the flip below still happens, showing
        // the back buffer's old contents.
        surface_unlock(display->back_buffer);
    }
    if (display->primary) surface_flip(display->primary);
    session_frame_shown();
}

// Every step is guarded by its pointer and clears it, so a display only partly opened, or already
// closed, can be closed.
void plugin_display_close(PluginDisplay* display) {
    if (display->device) {
        ddraw_set_cooperative_level(display->device, display->window, DDSCL_NORMAL);
        if (display->back_buffer) {
            surface_release(display->back_buffer);
            display->back_buffer = nullptr;
        }
        if (display->primary) {
            surface_release(display->primary);
            display->primary = nullptr;
        }
        ddraw_release(display->device);
        display->device = nullptr;
    }
    if (display->window) {
        window_destroy(display->window);
        display->window = nullptr;
    }
    cursor_show(true);
}

} // namespace part1

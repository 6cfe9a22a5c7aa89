// Apart from the show's headers: Xlib has a Window of its own.
#include "tests/support/screen_capture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Each call opens and closes its own X connection, so it needs no setup and holds no state between
// calls; a null image leaves out untouched and gives false.
bool screen_capture(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t>* out) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (image) {
        out->resize(size_t(w) * size_t(h));
        // Pixels land row-major: with w = 320, column 5 of row 2 goes to index 2 * 320 + 5 = 645.
        for (int32_t row = 0; row < h; ++row)
            for (int32_t column = 0; column < w; ++column)
                (*out)[size_t(row) * size_t(w) + size_t(column)] =
                    uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF;
        // After this the pointer is only tested against null for the result.
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != nullptr;
}

bool screen_capture_size(int32_t* w, int32_t* h) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    *w = DisplayWidth(display, DefaultScreen(display));
    *h = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
}

std::vector<uint32_t> window_icon_values(unsigned long window_id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<uint32_t> values;
    // Asks for up to 1 << 20 32-bit items from offset 0 without deleting the property, and keeps
    // them only when they are CARDINAL items of format 32.
    if (XGetWindowProperty(display, window_id, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        format == 32 && data) {
        // Xlib hands 32-bit items as longs.
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        // Each item sits in a long, which may be wider than 32 bits, so it is cut to its low 32
        // bits.
        for (unsigned long i = 0; i < count; ++i) values.push_back(uint32_t(items[i]));
    }
    // Freed even when the format check failed, since Xlib may still have returned data.
    if (data) XFree(data);
    XCloseDisplay(display);
    return values;
}

// Apart from the show's headers: Xlib has a Window of its own.
#include "tests/support/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool screen_capture(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t>* out) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (image) {
        out->resize(size_t(w) * size_t(h));
        for (int32_t row = 0; row < h; ++row)
            for (int32_t column = 0; column < w; ++column)
                (*out)[size_t(row) * size_t(w) + size_t(column)] =
                    uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF;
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

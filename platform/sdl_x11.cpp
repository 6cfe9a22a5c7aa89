// The X11 side of the SDL2 backend.
#include "platform/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TVK_HAS_X11)
#include <X11/Xatom.h>
#endif

bool window_manager_runs(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TVK_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // When SDL cannot describe the window, or the window is not on X11, the answer is true, as on
    // any other desktop.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A window manager of today names its own window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // True asks XInternAtom not to create the atom, so None means no window manager ever announced
    // itself on this server.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Reads one WINDOW item from the root window; a property of another type, or none at all,
    // counts as no window manager.
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &left, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    // Xlib allocates data for the caller even when the type did not match.
    if (data) XFree(data);
    return named;
#else
    (void)window;
    return true;
#endif
}

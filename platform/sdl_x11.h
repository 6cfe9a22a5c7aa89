// What SDL does not tell of an X11 desktop, asked of the X server apart from the platform's own
// headers (Xlib has a Window of its own).
#pragma once

struct SDL_Window;

// Whether a window manager looks after the window's screen, and so makes a full-screen window
// cover it; true on every other kind of desktop.
bool window_manager_runs(SDL_Window* window);

// The platform as a whole: choosing the backend, message boxes, the shell, ending the process.
#pragma once

enum class Backend {
    sdl2,     // a real window and sound device
    headless, // everything in memory; see headless.h
    web,      // a canvas and Web Audio in a page
};

// The environment variable that chooses the backend for programs without options.
inline constexpr const char* BACKEND_VARIABLE = "TVKWIN_BACKEND";

// The backend named by TVKWIN_BACKEND ("sdl2", "headless" or "web"); unset or empty means the
// program's usual one (the page's in a browser, SDL2 elsewhere). False for a name that is no
// backend built into this program.
bool backend_from_environment(Backend* backend);

// Starts the backend; false with a reason in platform_error() when it cannot (no display, or a
// backend not built into this program).
bool platform_init(Backend backend);
// platform_init with the backend TVKWIN_BACKEND names; an unknown name is refused with a reason.
bool platform_init_from_environment();
Backend platform_backend();
const char* platform_error();

// Closes every window and device the backend opened; platform_init may follow again.
void platform_shutdown();

// Presents wait for the screen's refresh (on by default; where the screen cannot be waited for,
// they sleep so as to come no faster than its refresh rate). Off presents as fast as it can.
void platform_set_vsync(bool on);

// Shows pictures with square pixels instead of at the 4:3 of the screens they were made for.
void platform_set_square_pixels(bool on);

// Shows a message box with an OK button when a display is available, and always writes the
// text to stderr. Returns when the box is closed.
void message_box(const char* text, const char* caption);

// Opens an address with the desktop's handler (xdg-open, or the Windows shell) without waiting for it.
bool shell_open(const char* address);

// Sets a variable of the process's environment, seen by every library of the process.
void environment_set(const char* name, const char* value);

// Whether a sleep may wait at any depth of calls. On the page a wait hands control to the browser
// and resumes only along the paths prepared for it, so a way out such as a fatal error's must not wait.
bool platform_waits_anywhere();

// Flushes the standard streams, closes the platform and ends the process at once.
[[noreturn]] void process_exit(int status);

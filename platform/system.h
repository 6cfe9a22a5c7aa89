// The platform as a whole: choosing the backend, message boxes, the shell, ending the process.
#pragma once

enum class Backend {
    sdl2,     // a real window and sound device
    headless, // everything in memory; see headless.h
};

// The environment variable that chooses the backend for programs without options.
inline constexpr const char* BACKEND_VARIABLE = "TVKWIN_BACKEND";

// The backend named by TVKWIN_BACKEND ("headless" or "sdl2"), else SDL2.
Backend backend_from_environment();

// Starts the backend; false with a reason in platform_error() when it cannot (no display).
bool platform_init(Backend backend);
Backend platform_backend();
const char* platform_error();

// Closes every window and device the backend opened; platform_init may follow again.
void platform_shutdown();

// Waits for the screen's refresh on every present (SDL2 only).
void platform_set_vsync(bool on);

// Shows a message box with an OK button when a display is available, and always writes the
// text to stderr. Returns when the box is closed.
void message_box(const char* text, const char* caption);

// Opens an address with the desktop's handler (xdg-open, or the Windows shell) without waiting for it.
bool shell_open(const char* address);

// Sets a variable of the process's environment, seen by every library of the process.
void environment_set(const char* name, const char* value);

// Flushes the standard streams, closes the platform and ends the process at once.
[[noreturn]] void process_exit(int status);

// The platform as a whole: choosing the backend and its settings, message boxes, the shell, the
// environment, signals, a capture folder's probing, preparing, listing and removing, ending the process.
#pragma once

#include <initializer_list>
#include <string>

// The environment variable that chooses the backend for programs without options.
inline constexpr const char* BACKEND_VARIABLE = "TVKWIN_BACKEND";

// The backend that keeps everything in memory (headless.h): virtual time, captures and tests.
inline constexpr const char* HEADLESS_BACKEND = "headless";

// The backend TVKWIN_BACKEND names, one of backends.cpp's list; unset or empty means the
// program's usual one, the list's first. nullptr for a name that is no backend built into this
// program.
const char* backend_named_by_environment();

// The names of the backends built into this program, the usual one first, as the help gives
// them: "sdl2 or headless".
std::string backend_names_listed();

// Starts the backend of that name; false with a reason in platform_error() when it cannot (no
// display, or a backend not built into this program).
bool platform_init(const char* backend_name);
// platform_init with the backend TVKWIN_BACKEND names; an unknown name is refused with a reason.
bool platform_init_from_environment();
// The started backend's name; headless before platform_init and after a start that failed.
const char* platform_backend();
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

// Sets a variable of the process's environment, seen by every library of the process; an empty
// value removes it.
void environment_set(const char* name, const char* value);

// From now on SIGINT and SIGTERM (on Windows Ctrl-C, Ctrl-Break and closing the console) only
// note that they came, so that the show's frame loop can end the show as Escape does; a signal the
// process was started ignoring stays ignored. A second signal ends the process at once with
// 128 + its number, and so does a first one that no frame loop takes (interrupt_take) within 2 s.
// Off gives the signals back what they did before.
void interrupts_catch(bool on);
// The signal noted since interrupts_catch(true): SIGINT (also Ctrl-C, Ctrl-Break) or SIGTERM (also
// the console closing); 0 when none came.
int interrupt_caught();
// The frame loop has seen the noted signal and ends the show itself: the 2 s bound stands down
// (a second signal still ends the process at once).
void interrupt_take();

// 0 when a file can be made in folder (it is made and removed again), else the errno that refused it.
int folder_write_probe(const char* folder);

// Makes sure a folder can take files before anything is written into it: creates it when it does
// not exist (*created says so), then writes and removes a probe file. False with the reason.
bool folder_prepare(const char* path, bool* created, std::string* why);

// Removes a folder that folder_prepare created, once it is empty again; false when it stays.
bool folder_remove(const char* path);

// The names in a folder that begin with one of the prefixes, sorted, as "a, b and 7 more"; empty
// when there are none (an earlier capture that a new one must not mix with).
std::string folder_names_listed(const char* path, std::initializer_list<const char*> prefixes);

// Whether a sleep may wait at any depth of calls. On the page a wait hands control to the browser
// and resumes only along the paths prepared for it, so a way out such as a fatal error's must not wait.
bool platform_waits_anywhere();

// Flushes the standard streams, closes the platform and ends the process at once.
[[noreturn]] void process_exit(int status);

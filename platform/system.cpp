// Choosing the backend, message boxes, the shell and the end of the process.
#include "platform/headless.h"
#include "platform/os.h"
#include "platform/platform_internal.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Backend backend = Backend::headless;
bool initialised;
std::string error_text;

} // namespace

Backend backend_from_environment() {
    const char* value = std::getenv(BACKEND_VARIABLE);
    if (value && std::strcmp(value, "headless") == 0) return Backend::headless;
    return Backend::sdl2;
}

bool platform_init(Backend chosen) {
    if (initialised) platform_shutdown();
    backend = chosen;
    error_text.clear();
    if (backend == Backend::sdl2 && !sdl_init(&error_text)) {
        backend = Backend::headless;
        return false;
    }
    if (backend == Backend::headless) headless_reset();
    initialised = true;
    return true;
}

Backend platform_backend() { return backend; }

const char* platform_error() { return error_text.c_str(); }

void platform_shutdown() {
    if (!initialised) return;
    windows_forget_all();
    window_classes_forget_all();
    if (backend == Backend::sdl2) sdl_shutdown();
    initialised = false;
}

void platform_set_vsync(bool on) {
    if (backend == Backend::sdl2) sdl_set_vsync(on);
}

void message_box(const char* text, const char* caption) {
    std::fputs(text, stderr);
    std::fflush(stderr);
    if (initialised && backend == Backend::sdl2 && !os_message_box(text, caption))
        sdl_message_box(text, caption);
}

bool shell_open(const char* address) {
    if (!address) return false;
    if (backend == Backend::headless) {
        headless_record_shell_open(address);
        return true;
    }
    return os_shell_open(address);
}

void process_exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    platform_shutdown();
    std::_Exit(status);
}

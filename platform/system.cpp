// Choosing the backend, message boxes, the shell and the end of the process.
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

void platform_set_square_pixels(bool on) {
    if (backend == Backend::sdl2) sdl_set_square_pixels(on);
}

void message_box(const char* text, const char* caption) {
    std::fputs(text, stderr);
    std::fflush(stderr);
    if (initialised && backend == Backend::sdl2) sdl_message_box(text, caption);
}

bool shell_open(const char* address) {
    if (!address) return false;
    if (backend == Backend::headless) {
        headless_record_shell_open(address);
        return true;
    }
    // Two forks, so the opener is adopted by init and never waits as a zombie of the show.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            execlp("xdg-open", "xdg-open", address, static_cast<char*>(nullptr));
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

void process_exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    platform_shutdown();
    std::_Exit(status);
}

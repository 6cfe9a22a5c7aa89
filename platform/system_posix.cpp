// The POSIX shell (xdg-open in a detached process) and environment; no message box of the system's own.
#include "platform/os.h"
#include "platform/system.h"

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

bool os_shell_open(const char* address) {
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

bool os_message_box(const char*, const char*) {
    return false;
}

void environment_set(const char* name, const char* value) {
    setenv(name, value, 1);
}

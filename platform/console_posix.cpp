// POSIX programs inherit their terminal and their arguments as the system's bytes: nothing to
// join or convert, and '/' alone separates folders.
#include "platform/os.h"

#include <unistd.h>

bool os_windows_file_names() {
    return false;
}

bool os_program_start(std::vector<std::string>*) {
    return false;
}

bool os_stderr_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

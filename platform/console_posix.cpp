// POSIX programs inherit their terminal: nothing to join, and '/' alone separates folders.
#include "platform/os.h"

bool os_windows_file_names() {
    return false;
}

void os_console_join() {}

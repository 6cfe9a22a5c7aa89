// Where the fuzzers that read from a path keep their scratch file: a file rewritten on every
// execution belongs in memory, so /dev/shm where the machine has it.
#pragma once

#include <cstdio>
#include <unistd.h>

inline void scratch_path(char* path, size_t size, const char* name) {
    snprintf(path, size, "%s/%s", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", name);
}

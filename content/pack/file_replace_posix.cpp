// POSIX rename replaces the target in one step.
#include "content/pack/file_replace.h"

#include <cstdio>

bool file_replace(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

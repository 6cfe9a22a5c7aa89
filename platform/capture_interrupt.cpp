// What an interrupted capture leaves, told once for both shows.
#include "platform/capture_interrupt.h"

#include "platform/system.h"

#include <cstdio>

void capture_interrupted_exit(const char* folder, int64_t frames) {
    std::fprintf(stderr, "capture interrupted: %s holds %lld frames and the music up to the last of them\n",
                 folder, static_cast<long long>(frames));
    process_exit(130);
}

// The show's set-up and its stretches.
#include "player/runtime/timeline.h"

#include "player/runtime/startup.h"

#include <cstdio>

void timeline_setup() {
    std::FILE* archive = std::fopen("part2.dat", "rb");
    if (!archive) fatal_error("file not found [%s]", "part2.dat");
    std::fclose(archive);
}

void timeline_play() {}

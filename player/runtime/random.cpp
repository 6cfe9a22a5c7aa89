// The show's linear congruential generator.
#include "player/runtime/random.h"

namespace {
uint32_t state = 1;
}

int32_t random_next() {
    state = state * 214013u + 2531011u;
    return int32_t((state >> 16) & 0x7FFF);
}

void random_reset() {
    state = 1;
}

// FNV-1a over a frame's bytes, and the line that tells it.
#include "platform/capture_hash.h"

#include <cinttypes>
#include <cstdio>

uint64_t frame_hash(const uint32_t* pixels, size_t count) {
    uint64_t hash = 14695981039346656037ull;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pixels);
    for (size_t i = 0; i < count * 4; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

void frame_hash_print(uint64_t frame, uint64_t hash) {
    std::printf("frame %" PRIu64 " hash %016" PRIx64 "\n", frame, hash);
}

// Any bytes as a WAVE file: parsed or refused, and a parsed file's samples lie inside the bytes.
#include "soundlib/wave.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveInfo info{};
    if (!wave_parse(data, size, &info)) {
        const size_t bytes = info.frames * size_t(info.channels) * size_t(info.bits / 8);
        if (info.samples < data || info.samples + bytes > data + size) abort();
        volatile uint32_t sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum = sum + info.samples[i];
    }
    return 0;
}

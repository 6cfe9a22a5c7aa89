// The sound library on any bytes: the first byte picks the output rate, the second the channel to
// play on, the rest is opened twice as a WAVE stream; the two streams take each other's channel
// and are mixed for a few blocks of several lengths.
#include "platform/system.h"
#include "soundlib/fsound.h"
#include "soundlib/mixer.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv(BACKEND_VARIABLE, "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    static const int32_t rates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000, 31337};
    static int16_t block[2048 * 2];
    if (!FSOUND_Init__12(rates[data[0] & 7], 4, 0)) abort();
    const char* wave = reinterpret_cast<const char*>(data + 2);
    int32_t length = int32_t(size - 2);
    FsoundStream* first = FSOUND_Stream_Open__16(wave, FSOUND_LOADMEMORY, 0, length);
    FsoundStream* second = FSOUND_Stream_Open__16(wave, FSOUND_LOADMEMORY, 0, length);
    if (first && second) {
        int32_t channel = FSOUND_Stream_Play__8((data[1] & 7) == 7 ? FSOUND_FREE : data[1] & 3, first);
        mixer_render(block, 2048);
        FSOUND_Stream_Play__8(channel, second);
        mixer_render(block, 1000);
        FSOUND_Stream_Play__8(FSOUND_FREE, first);
        for (int32_t frames : {1, 512, 2048}) mixer_render(block, frames);
        FSOUND_Stream_Stop__4(first);
        mixer_render(block, 700);
        FSOUND_Stream_Stop__4(second);
        mixer_render(block, 10);
    }
    FSOUND_Close__0();
    return 0;
}

// Any bytes as an Ogg Vorbis stream: decoded or refused, and decoded frames lie inside the block
// the decoder gave. The bytes go in as they are, then again with every page's checksum set
// right, so that changed bytes reach the Vorbis decoder instead of failing the page checks.
#include "soundlib/vorbis.h"

#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void decode_check(const uint8_t* data, size_t size) {
    WaveInfo info{};
    uint8_t* pcm = nullptr;
    if (vorbis_decode(data, size, &info, &pcm)) return;
    if (info.samples != pcm || info.bits != 16 || info.channels < 1 || info.channels > 2) abort();
    volatile uint32_t sum = 0;
    const size_t bytes = info.frames * size_t(info.channels) * 2;
    for (size_t i = 0; i < bytes; i += 64) sum = sum + pcm[i];
    sum = sum + pcm[bytes - 1];
    free(pcm);
}

// Sets the checksum of each whole page found walking from the start, stopping at the first
// thing that is not one.
void checksums_set(std::vector<uint8_t>* bytes) {
    size_t at = 0;
    while (at + 27 <= bytes->size() && memcmp(bytes->data() + at, "OggS", 4) == 0) {
        const size_t segments = (*bytes)[at + 26];
        if (at + 27 + segments > bytes->size()) return;
        size_t body = 0;
        for (size_t s = 0; s < segments; s++) body += (*bytes)[at + 27 + s];
        if (at + 27 + segments + body > bytes->size()) return;
        ogg_page page{bytes->data() + at, long(27 + segments), bytes->data() + at + 27 + segments,
                      long(body)};
        ogg_page_checksum_set(&page);
        at += 27 + segments + body;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    decode_check(bytes.data(), bytes.size());
    checksums_set(&bytes);
    decode_check(bytes.data(), bytes.size());
    return 0;
}

// The RIFF WAVE reader: chunk walk, format checks, the sample block.
#include "soundlib/wave.h"

#include <cstring>

namespace {

// Assembles two bytes low byte first; every caller has already checked that both bytes lie inside
// the block.
uint32_t read_u16(const uint8_t* p) {
    return p[0] | p[1] << 8;
}

// The top byte is widened to uint32_t before its shift, so a byte of 0x80 or more never shifts
// into an int's sign bit.
uint32_t read_u32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

} // namespace

const char* wave_parse(const uint8_t* data, size_t size, WaveInfo* info) {
    if (!data || size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    // Computed in 64 bits so a declared length of 0xFFFFFFFF cannot wrap; a declared length of 36
    // gives riff_end 44.
    uint64_t riff_end = 8 + uint64_t(read_u32(data + 4));
    if (riff_end > size || riff_end < 12) return "the RIFF length does not match the file";
    WaveInfo found{};
    bool have_format = false;
    size_t at = 12;
    // Each chunk needs its full 8-byte header before the RIFF end; fewer leftover bytes end the
    // walk.
    while (at + 8 <= riff_end) {
        const uint8_t* chunk = data + at;
        uint64_t length = read_u32(chunk + 4);
        // This subtraction cannot underflow because the loop condition keeps at + 8 within
        // riff_end.
        if (length > riff_end - at - 8) return "a chunk runs past the end of the file";
        const uint8_t* body = chunk + 8;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return "the format chunk is too short";
            uint32_t tag = read_u16(body);
            uint32_t channels = read_u16(body + 2);
            uint32_t rate = read_u32(body + 4);
            uint32_t byte_rate = read_u32(body + 8);
            uint32_t block_align = read_u16(body + 12);
            uint32_t bits = read_u16(body + 14);
            if (tag != 1) return "the samples are not plain PCM";
            if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
                return "only 8- or 16-bit mono or stereo samples are played";
            // Stereo 16-bit at 44100 Hz must give block_align 4 and byte_rate 176400.
            if (rate < 1000 || rate > 192000 || block_align != channels * bits / 8 ||
                byte_rate != rate * block_align)
                return "the format chunk contradicts itself";
            found.channels = int32_t(channels);
            found.rate = int32_t(rate);
            found.bits = int32_t(bits);
            have_format = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!have_format) return "the data chunk comes before the format chunk";
            found.samples = body;
            // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
            found.frames = size_t(length) / size_t(found.channels * found.bits / 8);
            *info = found;
            return nullptr;
        }
        // Chunks are padded to an even length.
        at += 8 + size_t(length) + (length & 1);
    }
    // Reached only when the walk ends without returning at a data chunk.
    return have_format ? "there is no data chunk" : "there is no format chunk";
}

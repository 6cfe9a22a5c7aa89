// The LZ unpacker: tag bits interleaved with literal and offset bytes, matches copied from the front.
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

#include <bit>
#include <cstring>

bool lz_unpack_stream(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size) {
    const uint8_t* in = packed;
    const uint8_t* const in_end = packed + packed_size;
    uint8_t* out = destination;
    uint8_t* const out_end = destination + size;
    uint32_t tag = 0;
    int bits = 0;
    uint32_t last_offset = 0; // 0 until the first new-offset match
    bool ok = true;

    // Past the end of the packed bytes every read yields 0 and clears ok; callers test ok before writing.
    auto next_bit = [&]() -> uint32_t {
        if (bits == 0) {
            if (in == in_end) {
                ok = false;
                return 0;
            }
            tag = *in++;
            bits = 8;
        }
        --bits;
        return (tag >> bits) & 1;
    };
    auto next_byte = [&]() -> uint32_t {
        if (in == in_end) {
            ok = false;
            return 0;
        }
        return *in++;
    };
    auto next_gamma = [&]() -> uint32_t {
        uint32_t v = 1;
        uint32_t more;
        do {
            if (v >= 0x40000000u) { // longer than any buffer: only a corrupt stream gets here
                ok = false;
                return 0;
            }
            more = next_bit();
            v = 2 * v + next_bit();
        } while (more && ok);
        return v;
    };
    // Copies byte by byte in effect: an overlapping source repeats the bytes just written.
    auto copy_match = [&](uint32_t offset, uint32_t length) -> bool {
        if (!ok || offset == 0 || offset > uint32_t(out - destination) || length > uint32_t(out_end - out))
            return false;
        const uint8_t* from = out - offset;
        if (offset >= length) {
            memcpy(out, from, length);
        } else {
            for (uint32_t i = 0; i < length; ++i) out[i] = from[i];
        }
        out += length;
        return true;
    };

    for (;;) {
        if (bits == 0) {
            if (in == in_end) return false;
            tag = *in++;
            bits = 8;
        }
        // A run of 0 bits left in the tag byte is that many literals stored back to back.
        uint32_t rest = tag & ((1u << bits) - 1);
        uint32_t zeros = uint32_t(bits) - uint32_t(std::bit_width(rest));
        if (zeros > 0) {
            if (zeros <= uint32_t(in_end - in) && zeros <= uint32_t(out_end - out)) {
                memcpy(out, in, zeros);
                in += zeros;
                out += zeros;
                bits -= int(zeros);
                continue;
            }
            --bits;
            uint32_t literal = next_byte();
            if (!ok || out == out_end) return false;
            *out++ = uint8_t(literal);
            continue;
        }
        --bits; // the 1 bit
        if (!next_bit()) {
            uint32_t g = next_gamma();
            if (g == 2) {
                uint32_t length = next_gamma();
                if (last_offset == 0 || !copy_match(last_offset, length)) return false;
            } else {
                if (g - 3 > 0xFFFFFFu) return false; // an offset beyond 32 bits
                uint32_t offset = ((g - 3) << 8) + next_byte();
                uint32_t length = next_gamma();
                if (offset <= 127) length += 2;
                if (!copy_match(offset, length)) return false;
                last_offset = offset;
            }
        } else if (!next_bit()) {
            uint32_t b = next_byte();
            if (!ok) return false;
            if ((b >> 1) == 0) return out == out_end;
            if (!copy_match(b >> 1, 2 + (b & 1))) return false;
        } else {
            uint32_t d = next_bit() << 3;
            d |= next_bit() << 2;
            d |= next_bit() << 1;
            d |= next_bit();
            if (!ok || out == out_end) return false;
            if (d == 0) {
                *out++ = 0;
            } else {
                if (d > uint32_t(out - destination)) return false;
                *out = out[-int(d)];
                ++out;
            }
        }
    }
}

void lz_unpack(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size,
               const char* name) {
    if (!lz_unpack_stream(packed, packed_size, destination, size)) fatal_error("corrupt member: %s", name);
}

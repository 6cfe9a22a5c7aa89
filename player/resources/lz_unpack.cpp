// The LZ unpacker: tag bits interleaved with literal and offset bytes, matches copied from the front.
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

#include <bit>
#include <cstring>

namespace {

// The every-other bits of x (bits 0, 2, ..., 62) packed into its low 32 bits, in order.
uint64_t even_bits(uint64_t x) {
    x &= 0x5555555555555555u;
    x = (x | x >> 1) & 0x3333333333333333u;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0Fu;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFu;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFu;
    return (x | x >> 16) & 0x00000000FFFFFFFFu;
}

} // namespace

bool lz_unpack_stream(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size) {
    const uint8_t* in = packed;
    const uint8_t* const in_end = packed + packed_size;
    uint8_t* out = destination;
    uint8_t* const out_end = destination + size;
    uint32_t tag = 0; // the current tag byte; its low `bits` bits are still unread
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
    // n bits at once when the tag still holds them, else one by one across the next tag byte.
    auto next_bits = [&](int n) -> uint32_t {
        if (bits >= n) {
            bits -= n;
            return (tag >> bits) & ((1u << n) - 1);
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = 2 * v + next_bit();
        return v;
    };
    auto next_byte = [&]() -> uint32_t {
        if (in == in_end) {
            ok = false;
            return 0;
        }
        return *in++;
    };
    // Pairs of bits: a flag that another pair follows, then the next bit of the number.
    auto next_gamma = [&]() -> uint32_t {
        if (in_end - in >= 8) {
            // A gamma number's bits run on from the tag into the next bytes, which are all tag bytes:
            // read up to 64 of them at once. Flags sit at odd bit positions, value bits at even ones.
            uint64_t ahead;
            memcpy(&ahead, in, 8);
            ahead = __builtin_bswap64(ahead);
            uint64_t window =
                bits ? uint64_t(tag & ((1u << bits) - 1)) << (64 - bits) | ahead >> bits : ahead;
            uint64_t ends = ~window & 0xAAAAAAAAAAAAAAAAu;
            uint32_t pairs = uint32_t(std::countl_zero(ends)) / 2 + 1;
            if (pairs > 30) { // longer than any buffer: only a corrupt stream gets here
                ok = false;
                return 0;
            }
            uint32_t v = (1u << pairs) | uint32_t(even_bits(window) >> (32 - pairs));
            uint32_t used = 2 * pairs;
            if (used <= uint32_t(bits)) {
                bits -= int(used);
            } else {
                uint32_t beyond = used - uint32_t(bits);
                uint32_t bytes = (beyond + 7) / 8;
                in += bytes;
                tag = in[-1];
                bits = int(bytes * 8 - beyond);
            }
            return v;
        }
        uint32_t v = 1;
        for (;;) {
            uint32_t pair = next_bits(2);
            v = 2 * v + (pair & 1);
            if (!(pair & 2) || !ok) return v;
            if (v >= 0x40000000u) { // longer than any buffer: only a corrupt stream gets here
                ok = false;
                return 0;
            }
        }
    };
    // Copies byte by byte in effect: an overlapping source repeats the bytes just written.
    auto copy_match = [&](uint32_t offset, uint32_t length) -> bool {
        if (!ok || offset == 0 || offset > uint32_t(out - destination) || length > uint32_t(out_end - out))
            return false;
        const uint8_t* from = out - offset;
        uint8_t* const to = out;
        out += length;
        if (offset >= 16 && uint32_t(out_end - to) >= length + 16) {
            // 16 bytes at a time, the last step running at most 15 bytes past the match within the buffer
            // (what follows writes over them); each source chunk was written before it is read.
            memcpy(to, from, 16);
            for (uint32_t i = 16; i < length; i += 16) memcpy(to + i, from + i, 16);
        } else if (offset >= 8 && uint32_t(out_end - to) >= length + 8) {
            for (uint32_t i = 0; i < length; i += 8) memcpy(to + i, from + i, 8);
        } else {
            for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
        }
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
            if (in_end - in >= 8 && out_end - out >= 8) {
                memcpy(out, in, 8); // the bytes past the run are written over by what follows
                in += zeros;
                out += zeros;
                bits -= int(zeros);
                continue;
            }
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
        uint32_t kind = next_bits(2);
        if (kind < 2) { // 10x: a match with a gamma offset, x already the first bit of that gamma
            bits += 1;  // give x back
            uint32_t g = next_gamma();
            if (g == 2) {
                uint32_t length = next_gamma();
                if (last_offset == 0 || !copy_match(last_offset, length)) return false;
            } else {
                if (g - 3 > 0xFFFFFFu) return false; // an offset beyond 32 bits, or the stream ran out
                uint32_t offset = ((g - 3) << 8) + next_byte();
                uint32_t length = next_gamma();
                if (offset <= 127) length += 2;
                if (!copy_match(offset, length)) return false;
                last_offset = offset;
            }
        } else if (kind == 2) {
            uint32_t b = next_byte();
            if (!ok) return false;
            if ((b >> 1) == 0) return out == out_end;
            if (!copy_match(b >> 1, 2 + (b & 1))) return false;
        } else {
            uint32_t d = next_bits(4);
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

// The LZ unpacker: tag bits interleaved with literal and offset bytes, matches copied from the front.
// A tag byte's bits say what follows, high bit first: 0 a literal byte; 10 then a gamma number, a
// match (gamma 2: the last offset again; larger: a new offset's high part, then its low byte); 110
// a one-byte match or the end marker; 111 a four-bit distance back to one byte.
#include "player/resources/lz_unpack.h"

#include "player/runtime/startup.h"

#include <bit>
#include <cstring>

namespace {

// Where the unpacker is in both buffers. Past the end of the packed bytes every read yields 0 and
// clears ok; the steps test ok before writing. The steps are declared inline so that the compiler
// makes them one loop with the stream in registers (called, they unpack about 15% slower).
struct LzStream {
    const uint8_t* in;
    const uint8_t* in_end;
    uint8_t* out;
    uint8_t* out_begin;
    uint8_t* out_end;
    uint32_t tag; // the current tag byte; its low `bits` bits are still unread
    int bits;
    uint32_t last_offset; // 0 until the first new-offset match
    bool ok;
};

// What one step of the stream leaves: more to read, the end marker reached, or a corrupt stream.
enum class LzStep { more, end, corrupt };

// The every-other bits of x (bits 0, 2, ..., 62) packed into its low 32 bits, in order.
inline uint64_t even_bits(uint64_t x) {
    x &= 0x5555555555555555u;
    x = (x | x >> 1) & 0x3333333333333333u;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0Fu;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFu;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFu;
    return (x | x >> 16) & 0x00000000FFFFFFFFu;
}

inline uint32_t bit_read(LzStream& s) {
    if (s.bits == 0) {
        if (s.in == s.in_end) {
            s.ok = false;
            return 0;
        }
        s.tag = *s.in++;
        s.bits = 8;
    }
    --s.bits;
    return (s.tag >> s.bits) & 1;
}

// n bits at once when the tag still holds them, else one by one across the next tag byte.
inline uint32_t bits_read(LzStream& s, int n) {
    if (s.bits >= n) {
        s.bits -= n;
        return (s.tag >> s.bits) & ((1u << n) - 1);
    }
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = 2 * v + bit_read(s);
    return v;
}

inline uint32_t byte_read(LzStream& s) {
    if (s.in == s.in_end) {
        s.ok = false;
        return 0;
    }
    return *s.in++;
}

// A gamma number is pairs of bits, each a flag that another pair follows and then the number's
// next bit, below a leading 1 that is not stored. Its bits run on from the tag into the next bytes,
// which are all tag bytes: with 8 of them left, up to 64 bits are read at once, flags at odd
// positions, value bits at even ones.
inline uint32_t gamma_read_ahead(LzStream& s) {
    uint64_t ahead;
    memcpy(&ahead, s.in, 8);
    ahead = __builtin_bswap64(ahead);
    const uint64_t window =
        s.bits ? uint64_t(s.tag & ((1u << s.bits) - 1)) << (64 - s.bits) | ahead >> s.bits : ahead;
    const uint64_t ends = ~window & 0xAAAAAAAAAAAAAAAAu;
    const uint32_t pairs = uint32_t(std::countl_zero(ends)) / 2 + 1;
    if (pairs > 30) { // longer than any buffer: only a corrupt stream gets here
        s.ok = false;
        return 0;
    }
    const uint32_t v = (1u << pairs) | uint32_t(even_bits(window) >> (32 - pairs));
    const uint32_t used = 2 * pairs;
    if (used <= uint32_t(s.bits)) {
        s.bits -= int(used);
    } else {
        const uint32_t beyond = used - uint32_t(s.bits);
        const uint32_t bytes = (beyond + 7) / 8;
        s.in += bytes;
        s.tag = s.in[-1];
        s.bits = int(bytes * 8 - beyond);
    }
    return v;
}

// Near the end of the packed bytes: a pair at a time.
inline uint32_t gamma_read_pairs(LzStream& s) {
    uint32_t v = 1;
    for (;;) {
        const uint32_t pair = bits_read(s, 2);
        v = 2 * v + (pair & 1);
        if (!(pair & 2) || !s.ok) return v;
        if (v >= 0x40000000u) { // longer than any buffer: only a corrupt stream gets here
            s.ok = false;
            return 0;
        }
    }
}

inline uint32_t gamma_read(LzStream& s) {
    return s.in_end - s.in >= 8 ? gamma_read_ahead(s) : gamma_read_pairs(s);
}

// Copies byte by byte in effect: an overlapping source repeats the bytes just written.
inline bool match_copy(LzStream& s, uint32_t offset, uint32_t length) {
    if (!s.ok || offset == 0 || offset > uint32_t(s.out - s.out_begin) ||
        length > uint32_t(s.out_end - s.out))
        return false;
    const uint8_t* from = s.out - offset;
    uint8_t* const to = s.out;
    s.out += length;
    if (offset >= 16 && uint32_t(s.out_end - to) >= length + 16) {
        // 16 bytes at a time, the last step running at most 15 bytes past the match within the buffer
        // (what follows writes over them); each source chunk was written before it is read.
        memcpy(to, from, 16);
        for (uint32_t i = 16; i < length; i += 16) memcpy(to + i, from + i, 16);
    } else if (offset >= 8 && uint32_t(s.out_end - to) >= length + 8) {
        for (uint32_t i = 0; i < length; i += 8) memcpy(to + i, from + i, 8);
    } else {
        for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
    }
    return true;
}

// A run of `zeros` 0 bits left in the tag byte is that many literals stored back to back.
inline LzStep literals_copy(LzStream& s, uint32_t zeros) {
    if (s.in_end - s.in >= 8 && s.out_end - s.out >= 8) {
        memcpy(s.out, s.in, 8); // the bytes past the run are written over by what follows
    } else if (zeros <= uint32_t(s.in_end - s.in) && zeros <= uint32_t(s.out_end - s.out)) {
        memcpy(s.out, s.in, zeros);
    } else {
        --s.bits;
        const uint32_t literal = byte_read(s);
        if (!s.ok || s.out == s.out_end) return LzStep::corrupt;
        *s.out++ = uint8_t(literal);
        return LzStep::more;
    }
    s.in += zeros;
    s.out += zeros;
    s.bits -= int(zeros);
    return LzStep::more;
}

// 10 and a gamma number g, whose first bit was read as the kind's second bit: g 2 repeats the last
// offset; a larger g is a new offset's high part, its low byte following.
inline LzStep gamma_match(LzStream& s) {
    s.bits += 1; // give the kind's second bit back
    const uint32_t g = gamma_read(s);
    if (g == 2) {
        const uint32_t length = gamma_read(s);
        return s.last_offset != 0 && match_copy(s, s.last_offset, length) ? LzStep::more : LzStep::corrupt;
    }
    if (g - 3 > 0xFFFFFFu) return LzStep::corrupt; // an offset beyond 32 bits, or the stream ran out
    const uint32_t offset = ((g - 3) << 8) + byte_read(s);
    uint32_t length = gamma_read(s);
    if (offset <= 127) length += 2;
    if (!match_copy(s, offset, length)) return LzStep::corrupt;
    s.last_offset = offset;
    return LzStep::more;
}

// 110 and a byte: its high seven bits an offset (0: the end marker), its low bit 2 or 3 bytes.
inline LzStep byte_match(LzStream& s) {
    const uint32_t b = byte_read(s);
    if (!s.ok) return LzStep::corrupt;
    if ((b >> 1) == 0) return s.out == s.out_end ? LzStep::end : LzStep::corrupt;
    return match_copy(s, b >> 1, 2 + (b & 1)) ? LzStep::more : LzStep::corrupt;
}

// 111 and four bits d: the byte d back, or a 0 byte for d = 0.
inline LzStep near_byte(LzStream& s) {
    const uint32_t d = bits_read(s, 4);
    if (!s.ok || s.out == s.out_end) return LzStep::corrupt;
    if (d == 0) {
        *s.out++ = 0;
        return LzStep::more;
    }
    if (d > uint32_t(s.out - s.out_begin)) return LzStep::corrupt;
    *s.out = s.out[-int(d)];
    ++s.out;
    return LzStep::more;
}

inline LzStep step_read(LzStream& s) {
    if (s.bits == 0) {
        if (s.in == s.in_end) return LzStep::corrupt;
        s.tag = *s.in++;
        s.bits = 8;
    }
    const uint32_t rest = s.tag & ((1u << s.bits) - 1);
    const uint32_t zeros = uint32_t(s.bits) - uint32_t(std::bit_width(rest));
    if (zeros > 0) return literals_copy(s, zeros);
    --s.bits; // the 1 bit
    const uint32_t kind = bits_read(s, 2);
    if (kind < 2) return gamma_match(s);
    return kind == 2 ? byte_match(s) : near_byte(s);
}

} // namespace

bool lz_unpack_stream(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size) {
    LzStream s = {packed, packed + packed_size, destination, destination, destination + size, 0, 0, 0, true};
    for (;;) {
        const LzStep step = step_read(s);
        if (step != LzStep::more) return step == LzStep::end;
    }
}

void lz_unpack(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size,
               const char* name) {
    if (!lz_unpack_stream(packed, packed_size, destination, size)) fatal_error("corrupt member: %s", name);
}

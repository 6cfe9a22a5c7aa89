// A plain LZ decoder written straight from the format's description, one bit at a time and one
// byte at a time with no fast paths, to check the player's unpacker against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Decodes a stream into exactly size bytes: true with the bytes in *out when the end marker comes
// with the output full; false when the stream reads past its end, a copy reaches before the start
// or past size, a last-offset match comes before any new-offset one, or the end comes early.
inline bool lz_reference_unpack(const std::vector<uint8_t>& packed, uint32_t size,
                                std::vector<uint8_t>* out) {
    size_t next = 0;  // the next packed byte
    uint32_t tag = 0; // the current tag byte
    int tag_bits = 0; // bits of it not read yet
    bool short_read = false;
    out->clear();

    auto byte_take = [&]() -> uint64_t {
        if (next == packed.size()) {
            short_read = true;
            return 0;
        }
        return packed[next++];
    };
    auto bit_take = [&]() -> uint64_t {
        if (tag_bits == 0) {
            tag = uint32_t(byte_take());
            tag_bits = 8;
        }
        tag_bits--;
        return (tag >> tag_bits) & 1;
    };
    // Saturates far above any size, so that a long number stays long.
    auto gamma_take = [&]() -> uint64_t {
        uint64_t v = 1;
        while (bit_take() == 1 && !short_read) v = std::min<uint64_t>(2 * v + bit_take(), uint64_t(1) << 40);
        return std::min<uint64_t>(2 * v + bit_take(), uint64_t(1) << 40);
    };
    auto copy = [&](uint64_t offset, uint64_t length) -> bool {
        if (short_read || offset == 0 || offset > out->size() || length > size - out->size()) return false;
        for (uint64_t i = 0; i < length; i++) out->push_back((*out)[out->size() - offset]);
        return true;
    };

    uint64_t last_offset = 0;
    for (;;) {
        uint64_t first = bit_take();
        if (short_read) return false;
        if (first == 0) {
            uint64_t literal = byte_take();
            if (short_read || out->size() == size) return false;
            out->push_back(uint8_t(literal));
        } else if (bit_take() == 0) {
            uint64_t g = gamma_take();
            if (g == 2) {
                uint64_t length = gamma_take();
                if (last_offset == 0 || !copy(last_offset, length)) return false;
            } else {
                uint64_t offset = (g - 3) * 256 + byte_take();
                uint64_t length = gamma_take();
                if (offset <= 127) length += 2;
                if (!copy(offset, length)) return false;
                last_offset = offset;
            }
        } else if (bit_take() == 0) {
            uint64_t b = byte_take();
            if (short_read) return false;
            if ((b >> 1) == 0) return out->size() == size;
            if (!copy(b >> 1, 2 + (b & 1))) return false;
        } else {
            uint64_t d = 0;
            for (int i = 0; i < 4; i++) d = 2 * d + bit_take();
            if (short_read || out->size() == size) return false;
            if (d == 0)
                out->push_back(0);
            else if (!copy(d, 1))
                return false;
        }
    }
}

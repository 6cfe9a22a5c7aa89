// The LZ packer: writes the stream that lz_unpack reads, choosing its matches by cost in bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class LzParse {
    greedy,  // the longest match at each position: fast, for comparison
    optimal, // the cheapest sequence of literals and matches over the whole input
};

// Packs size bytes into one stream ending in the end marker; lz_unpack of the result with the same
// size gives the input back.
std::vector<uint8_t> lz_pack(const uint8_t* data, size_t size, LzParse parse = LzParse::optimal);

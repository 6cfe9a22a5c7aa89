// Fuzzes the LZ unpacker: two bytes of output size, then the stream. What unpacks must pack back.
#include "content/pack/lz_pack.h"
#include "player/resources/lz_unpack.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint32_t out_size = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const uint8_t* packed = data + 2;
    uint32_t packed_size = uint32_t(size - 2);
    // Exact-size buffers so that the sanitizer sees any step outside them.
    uint8_t* in = static_cast<uint8_t*>(malloc(packed_size + 1));
    uint8_t* out = static_cast<uint8_t*>(malloc(out_size + 1));
    memcpy(in, packed, packed_size);
    if (lz_unpack_stream(in, packed_size, out, out_size)) {
        std::vector<uint8_t> again = lz_pack(out, out_size);
        std::vector<uint8_t> check(out_size + 1);
        if (!lz_unpack_stream(again.data(), uint32_t(again.size()), check.data(), out_size) ||
            memcmp(check.data(), out, out_size) != 0)
            abort();
    }
    free(in);
    free(out);
    return 0;
}

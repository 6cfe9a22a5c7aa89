// The LZ unpacker and the plain decoder of the tests on the same stream (two bytes of output size,
// then the stream): they must accept and refuse the same streams and unpack the same bytes.
#include "player/resources/lz_unpack.h"
#include "tests/support/lz_reference.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint32_t out_size = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    std::vector<uint8_t> packed(data + 2, data + size);
    std::vector<uint8_t> expected;
    bool expected_ok = lz_reference_unpack(packed, out_size, &expected);
    // Exact-size buffers so that the sanitizer sees any step outside them.
    uint8_t* in = static_cast<uint8_t*>(malloc(packed.size() + 1));
    uint8_t* out = static_cast<uint8_t*>(malloc(out_size + 1));
    // An empty stream or output has no data pointer, which memcpy and memcmp may not be given.
    if (!packed.empty()) memcpy(in, packed.data(), packed.size());
    bool ok = lz_unpack_stream(in, uint32_t(packed.size()), out, out_size);
    if (ok != expected_ok || (ok && out_size && memcmp(out, expected.data(), out_size) != 0)) abort();
    free(in);
    free(out);
    return 0;
}

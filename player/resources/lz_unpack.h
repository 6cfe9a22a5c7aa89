// The LZ unpacker of the archive's members: tag bits interleaved with literal and offset bytes.
#pragma once

#include <cstdint>

// Unpacks one LZ stream of packed_size bytes into exactly size bytes. A stream that would
// read or write outside either buffer is a fatal error naming the member.
void lz_unpack(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size,
               const char* name);

// lz_unpack without the fatal error: false when the stream is corrupt (the destination then holds
// whatever was unpacked before the fault). Callers that own buffers free them before reporting.
bool lz_unpack_stream(const uint8_t* packed, uint32_t packed_size, uint8_t* destination, uint32_t size);

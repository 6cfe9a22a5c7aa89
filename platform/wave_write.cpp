// The RIFF WAVE header and sample bytes, little-endian field by field.
#include "platform/wave_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Least significant byte first, whatever the machine's own byte order.
void store_u16(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}

void store_u32(uint8_t* out, uint32_t value) {
    store_u16(out, value & 0xFFFF);
    store_u16(out + 2, value >> 16);
}

} // namespace

void wave_header_write(uint8_t* header, int32_t channels, int32_t rate, uint32_t data_bytes) {
    const uint32_t frame_bytes = uint32_t(channels) * 2;
    std::memcpy(header, "RIFF", 4);
    // The RIFF length counts everything after its own 8 bytes: 36 header bytes plus the data, so
    // 1000 data bytes give 1036.
    store_u32(header + 4, uint32_t(WAVE_HEADER_BYTES - 8) + data_bytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    store_u32(header + 16, 16);
    store_u16(header + 20, 1); // PCM
    store_u16(header + 22, uint32_t(channels));
    store_u32(header + 24, uint32_t(rate));
    // Bytes a second and bytes a frame: stereo at 44100 gives 176400 and 4.
    store_u32(header + 28, uint32_t(rate) * frame_bytes);
    store_u16(header + 32, frame_bytes);
    store_u16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    store_u32(header + 40, data_bytes);
}

void wave_samples_write(const int16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) store_u16(out + 2 * i, uint16_t(samples[i]));
}

bool wave_file_write(std::FILE* file, const int16_t* samples, int64_t frames, int32_t channels,
                     int32_t rate) {
    const uint64_t count = uint64_t(frames) * uint64_t(channels);
    // Checked before the uint32_t cast below, so the header's lengths cannot wrap.
    if (count * 2 > WAVE_DATA_LIMIT) {
        errno = EFBIG;
        return false;
    }
    uint8_t header[WAVE_HEADER_BYTES];
    wave_header_write(header, channels, rate, uint32_t(count * 2));
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    // In chunks, so that no copy of the whole music is made.
    uint8_t chunk[4096];
    for (uint64_t i = 0; ok && i < count;) {
        // A chunk holds 2048 samples; the last chunk takes whatever remains.
        const size_t n = size_t(std::min<uint64_t>(sizeof chunk / 2, count - i));
        wave_samples_write(samples + i, n, chunk);
        ok = std::fwrite(chunk, 2, n, file) == n;
        i += n;
    }
    // The flush surfaces a write error that the buffer would otherwise hold back.
    return ok && std::fflush(file) == 0;
}

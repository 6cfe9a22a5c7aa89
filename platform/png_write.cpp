// The PNG encoder: signature, IHDR, one IDAT of the deflated rows, IEND.
#include "platform/png_write.h"

#include <zlib.h>

#include <cstring>

namespace {

void store_be32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (24 - 8 * i));
}

// Appends a chunk's length, type, data and the CRC of type and data.
void chunk_append(std::vector<uint8_t>* png, const char* type, const uint8_t* data, uint32_t size) {
    uint8_t head[8], tail[4];
    store_be32(head, size);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, size); // a null buffer would restart the sum instead
    store_be32(tail, uint32_t(crc));
    png->insert(png->end(), head, head + 8);
    if (size > 0) png->insert(png->end(), data, data + size);
    png->insert(png->end(), tail, tail + 4);
}

} // namespace

bool png_encode(const uint8_t* rgb, int32_t width, int32_t height, int32_t level, std::vector<uint8_t>* rows,
                std::vector<uint8_t>* png) {
    const size_t row_bytes = size_t(width) * 3;
    rows->resize(size_t(height) * (row_bytes + 1));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = rows->data() + size_t(y) * (row_bytes + 1);
        row[0] = 0; // no filter
        std::memcpy(row + 1, rgb + size_t(y) * row_bytes, row_bytes);
    }
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    store_be32(header, uint32_t(width));
    store_be32(header + 4, uint32_t(height));
    const uint8_t layout[5] = {8, 2, 0, 0, 0}; // 8 bits, RGB, deflate, no filter choice, no interlace
    std::memcpy(header + 8, layout, 5);
    png->assign(signature, signature + 8);
    chunk_append(png, "IHDR", header, 13);
    // The rows are deflated straight into the IDAT chunk's place, its length and CRC set after.
    const size_t idat = png->size();
    uLongf packed_size = compressBound(uLong(rows->size()));
    png->resize(idat + 8 + packed_size);
    if (compress2(png->data() + idat + 8, &packed_size, rows->data(), uLong(rows->size()), level) != Z_OK)
        return false;
    store_be32(png->data() + idat, uint32_t(packed_size));
    std::memcpy(png->data() + idat + 4, "IDAT", 4);
    png->resize(idat + 8 + packed_size + 4);
    store_be32(png->data() + idat + 8 + packed_size,
               uint32_t(crc32(0, png->data() + idat + 4, uInt(4 + packed_size))));
    chunk_append(png, "IEND", nullptr, 0);
    return true;
}

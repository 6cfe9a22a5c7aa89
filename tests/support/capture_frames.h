// The frames a capture left in its folder, for the tests of both programs' captures.
#pragma once

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The number of frames in a capture folder, named by pattern (a printf pattern of the frame's
// number), which must be numbered from 0 without a gap; each must be whole by whole(bytes).
template <typename Whole>
int32_t frames_complete(const std::filesystem::path& folder, const char* pattern, Whole whole) {
    int32_t count = 0;
    char name[64];
    for (;; ++count) {
        std::snprintf(name, sizeof name, pattern, count);
        if (!std::filesystem::exists(folder / name)) break;
        EXPECT_TRUE(whole(file_bytes(folder / name))) << name;
    }
    return count;
}

// A run-length 24-bit TGA, top row first, as 0x00RRGGBB pixels; empty when it is not one.
inline std::vector<uint32_t> tga_frame_read(const std::string& bytes, int32_t* width, int32_t* height) {
    std::vector<uint32_t> pixels;
    if (bytes.size() < 18 || bytes[2] != 10 || bytes[16] != 24 || uint8_t(bytes[17]) != 0x20) return pixels;
    *width = uint8_t(bytes[12]) | uint8_t(bytes[13]) << 8;
    *height = uint8_t(bytes[14]) | uint8_t(bytes[15]) << 8;
    const size_t count = size_t(*width) * size_t(*height);
    size_t at = 18;
    auto pixel = [&](size_t i) {
        return uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8 |
               uint32_t(uint8_t(bytes[i + 2])) << 16;
    };
    while (pixels.size() < count && at < bytes.size()) {
        const uint8_t packet = uint8_t(bytes[at++]);
        const size_t n = (packet & 0x7F) + 1u;
        if (at + (packet & 0x80 ? 3 : 3 * n) > bytes.size() || pixels.size() + n > count) return {};
        for (size_t i = 0; i < n; ++i) pixels.push_back(pixel(packet & 0x80 ? at : at + 3 * i));
        at += packet & 0x80 ? 3 : 3 * n;
    }
    return at == bytes.size() ? pixels : std::vector<uint32_t>{};
}

inline uint32_t be32_at(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// A PNG file of 8-bit RGB with unfiltered rows, as 0x00RRGGBB pixels: every chunk's CRC checked,
// the IDAT data inflated. Empty when it is not one.
inline std::vector<uint32_t> png_pixels_read(const std::string& bytes, int32_t* width, int32_t* height) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return {};
    std::string packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= bytes.size() && !ended; at += 12 + be32_at(bytes, at)) {
        const uint32_t length = be32_at(bytes, at);
        if (length > bytes.size() - at - 12) return {};
        const std::string type = bytes.substr(at + 4, 4);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), 4 + length);
        if (crc != be32_at(bytes, at + 8 + length)) return {};
        if (type == "IHDR") {
            if (length != 13 || bytes.compare(at + 16, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0)
                return {};
            *width = int32_t(be32_at(bytes, at + 8));
            *height = int32_t(be32_at(bytes, at + 12));
        }
        if (type == "IDAT") packed += bytes.substr(at + 8, length);
        ended = type == "IEND" && at + 12 + length == bytes.size();
    }
    if (!ended) return {};
    const size_t row_bytes = 1 + 3 * size_t(*width);
    std::vector<uint8_t> rows(row_bytes * size_t(*height) + 1);
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) !=
            Z_OK ||
        size != rows.size() - 1)
        return {};
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < *height; ++y) {
        const uint8_t* row = &rows[size_t(y) * row_bytes];
        if (row[0] != 0) return {};
        for (int32_t x = 0; x < *width; ++x)
            pixels.push_back(uint32_t(row[1 + 3 * x]) << 16 | uint32_t(row[2 + 3 * x]) << 8 | row[3 + 3 * x]);
    }
    return pixels;
}

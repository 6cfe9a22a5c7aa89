// The frames a capture left in its folder, for the tests of both programs' captures.
#pragma once

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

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

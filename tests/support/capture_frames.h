// The frames a capture left in its folder, for the tests of both programs' captures.
#pragma once

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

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

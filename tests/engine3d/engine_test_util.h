// Helpers of the engine's tests: a 320 x 200 Framebuffer, a patterned texture, a catcher for
// fatal errors, and a scratch folder to write fixture files into.
#pragma once

#include "player/runtime/display.h"
#include "player/runtime/startup.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// Sets the Framebuffer size the engine reads and fills row_offset for it.
inline void screen_set(int32_t width, int32_t height) {
    fb_width = width;
    fb_height = height;
    for (int32_t y = 0; y < ROW_OFFSET_COUNT; y++) row_offset[y] = y * width;
}

// Texel (u, v) holds a value that names its own coordinates.
inline std::vector<uint32_t> coordinate_texture() {
    std::vector<uint32_t> texture(256 * 256);
    for (uint32_t v = 0; v < 256; v++)
        for (uint32_t u = 0; u < 256; u++) texture[v * 256 + u] = (v << 8) | u;
    return texture;
}

inline jmp_buf fatal_jump;
inline char fatal_text[1024];

inline void fatal_catch(const char* message) {
    snprintf(fatal_text, sizeof fatal_text, "%s", message);
    longjmp(fatal_jump, 1);
}

// Runs call; gives the fatal error's message, or "" when call returned normally.
template <typename Call> std::string fatal_message_of(Call call) {
    fatal_text[0] = 0;
    fatal_error_set_hook(fatal_catch);
    if (setjmp(fatal_jump) == 0) call();
    fatal_error_set_hook(nullptr);
    return fatal_text;
}

// Moves the test into a fresh folder of its own, where fixture files are written and read;
// scratch_folder_leave goes back and removes it.
inline std::string scratch_folder;
inline std::string scratch_return;

inline void scratch_folder_enter() {
    char path[] = "/tmp/engine3d_test_XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    scratch_folder = path;
    scratch_return = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(path), 0);
}

inline void scratch_folder_leave() {
    if (scratch_folder.empty()) return;
    ASSERT_EQ(chdir(scratch_return.c_str()), 0);
    std::filesystem::remove_all(scratch_folder);
    scratch_folder.clear();
}

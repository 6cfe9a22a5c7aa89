// Fixtures for the 2D effects: a scratch folder with pictures written as JPEG files, and a runtime
// with tables and a Framebuffer but no window.
#pragma once

#include "tests/resources/resources_support.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <functional>
#include <vector>

// Writes a JPEG picture whose pixel (x, y) is colour(x, y) as 0x00RRGGBB, at the highest quality.
void picture_write(const char* name, int width, int height, const std::function<uint32_t(int, int)>& colour);

// Tables built, fb_width x fb_height = 320 x 200, a Framebuffer of exactly 64000 pixels.
struct EffectRuntime {
    std::vector<uint32_t> frame;
};
void effect_runtime_start(EffectRuntime* runtime);

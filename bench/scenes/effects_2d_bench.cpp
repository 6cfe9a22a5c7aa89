// The 2D effects per frame against a plain copy of the frame, and the zoom against pixman's bilinear scaling.
#include "content/jpeg/jpeg_encode.h"
#include "platform/clock.h"
#include "player/resources/pak.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/runtime/tables.h"
#include "player/scenes/caption.h"
#include "player/scenes/heat_overlay.h"
#include "player/scenes/warp_scene.h"
#include "player/scenes/zoom_fade.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// frame holds twice a 320x200 frame's pixels; picture holds one.
std::vector<uint32_t> frame(128000);
std::vector<uint32_t> picture(64000);

void jpeg_write(const char* name, int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    // Red from the index, green from the row, blue fixed; the uint8_t casts keep the low byte, so
    // i = 40 gives a red of 280 - 256 = 24.
    for (int i = 0; i < w * h; ++i) {
        rgb[3 * i] = uint8_t(i * 7);
        rgb[3 * i + 1] = uint8_t((i / w) * 3);
        rgb[3 * i + 2] = uint8_t(200);
    }
    const std::vector<uint8_t> bytes = jpeg_encode(rgb, w, h, 3, 75);
    FILE* f = std::fopen(name, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The effects' pictures as plain files in a scratch folder (read before any archive).
void setup_once() {
    // The static flag lets each benchmark call this first, with only the first call doing the
    // work.
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tvk-bench-2d";
    std::filesystem::create_directories(dir);
    // The working folder moves to the scratch folder, so jpeg_write's bare names land there and
    // later relative opens look there too.
    std::filesystem::current_path(dir);
    jpeg_write("font.jpg", 32, 832);
    jpeg_write("atg7.jpg", 256, 256);
    jpeg_write("mulmap.jpg", 320, 200);
    for (const char* name : {"norm.jpg", "norm2.jpg", "heet.jpg"}) jpeg_write(name, 320, 200);
    tables_init();
    framebuffer_size_set(320, 200);
    // fb points at frame, so heat_overlay_render(fb) below draws into the same buffer as the other
    // effects.
    fb = frame.data();
    show_clock_start();
    zoom_fade_init();
    warp_scene_init();
    lyric_caption_init();
    heat_overlay_init();
    // The source picture for the copy, the zoom and pixman: index times a constant, masked to 24
    // bits.
    for (int i = 0; i < 64000; ++i) picture[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
}

void frame_copy(benchmark::State& state) {
    setup_once();
    for (auto _ : state) {
        // 64000 * 4 bytes is one 320x200 frame, the first half of frame.
        std::memcpy(frame.data(), picture.data(), 64000 * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_copy);

void zoom_fade(benchmark::State& state) {
    setup_once();
    float f = 0.9f;
    for (auto _ : state) {
        zoom_fade_render(frame.data(), picture.data(), f);
        // f falls by 0.001 a frame from 0.9 and goes back to 0.9 once it is 0.1 or below, about
        // 800 frames a cycle.
        f = f > 0.1f ? f - 0.001f : 0.9f;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(zoom_fade);

void pixman_bilinear(benchmark::State& state) {
    setup_once();
    // Both images wrap the existing buffers, with a stride of 320 * 4 bytes.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, 320, 200, picture.data(), 320 * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 320, 200, frame.data(), 320 * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    double f = 0.9;
    for (auto _ : state) {
        // The same mapping as the zoom: screen (x, y) from source (160 + f(x - 160), 100 + f(y - 100)).
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        // With f = 0.5, screen x = 0 reads source x 160 - 80 = 80 and screen x = 320 reads source
        // x 240.
        t.matrix[0][0] = pixman_double_to_fixed(f);
        t.matrix[1][1] = pixman_double_to_fixed(f);
        t.matrix[0][2] = pixman_double_to_fixed(160 - 160 * f);
        t.matrix[1][2] = pixman_double_to_fixed(100 - 100 * f);
        pixman_image_set_transform(src, &t);
        // PIXMAN_OP_SRC replaces the destination pixels rather than blending with them.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 320, 200);
        f = f > 0.1 ? f - 0.001 : 0.9;
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(pixman_bilinear);

void warp_scene(benchmark::State& state) {
    setup_once();
    for (auto _ : state) {
        warp_scene_render(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(warp_scene);

void heat_overlay(benchmark::State& state) {
    setup_once();
    for (auto _ : state) {
        heat_overlay_render(fb);
        // music_row steps through 0 to 63 and wraps, so the overlay is drawn for every row in
        // turn.
        music_row = (music_row + 1) & 63;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(heat_overlay);

void caption_five_glyphs(benchmark::State& state) {
    setup_once();
    music_row = 45; // "FEEST"
    for (auto _ : state) {
        lyric_caption_draw_second(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(caption_five_glyphs);

} // namespace

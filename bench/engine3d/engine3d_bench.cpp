// Frames of a textured sphere and of a denser mesh at 320 x 200 against a plain copy of a frame,
// and the affine mapper's fill rate on large triangles.
#include "player/engine3d/camera.h"
#include "player/engine3d/rasterizer.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"
#include "player/runtime/framebuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> frame(320 * 200);
std::vector<uint32_t> source(320 * 200, 0x123456);

std::vector<uint32_t> marble_texture() {
    std::vector<uint32_t> texture(256 * 256);
    for (uint32_t v = 0; v < 256; v++)
        for (uint32_t u = 0; u < 256; u++) texture[v * 256 + u] = ((u ^ v) << 16) | (u << 8) | v;
    return texture;
}
std::vector<uint32_t> texture = marble_texture();

void screen_prepare() {
    framebuffer_size_set(320, 200);
}

void BM_FrameCopy(benchmark::State& state) {
    for (auto _ : state) {
        memcpy(frame.data(), source.data(), frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FrameCopy);

// Seconds a plain copy of the frame takes, averaged over a batch run right before the caller's
// own timing, so that the two figures come from the same moment of the machine.
double frame_copy_seconds() {
    const int copies = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < copies; i++) {
        memcpy(frame.data(), source.data(), frame.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / copies;
}

// A sphere of n rings turning in front of the default camera, drawn in the given mode.
void BM_SphereFrame(benchmark::State& state) {
    screen_prepare();
    Scene scene;
    scene_init(&scene);
    MeshObject* sphere =
        scene_add_sphere(&scene, int32_t(state.range(0)), 150.0f, int32_t(state.range(1)), texture.data());
    float angle = 0;
    double copy = frame_copy_seconds();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        object_set_rotation(sphere, angle, angle * 0.7f, 0);
        angle = angle >= 359.0f ? 0.0f : angle + 1.0f;
        scene_render(&scene, frame.data());
        benchmark::ClobberMemory();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations());
    // How many frame copies one rendered frame costs.
    state.counters["copies"] = seconds / double(state.iterations()) / copy;
    state.counters["faces"] = sphere->face_count;
    state.counters["drawn"] = scene.render_count;
    scene_release(&scene);
}

// 722 faces (the marble sphere), then 3042 and 7442 faces, affine and lit.
BENCHMARK(BM_SphereFrame)->Args({20, 1})->Args({40, 1})->Args({62, 1})->Args({20, 8})->Args({40, 8});

void BM_AffineFill(benchmark::State& state) {
    screen_prepare();
    // Two triangles covering the whole screen, texture stretched across it.
    auto draw = [] {
        affine_triangle(0, 0, 320, 0, 0, 200, 0, 0, 255, 0, 0, 255, texture.data(), frame.data());
        affine_triangle(320, 0, 320, 200, 0, 200, 255, 0, 255, 255, 0, 255, texture.data(), frame.data());
    };
    std::fill(frame.begin(), frame.end(), 1u);
    draw();
    int64_t covered = std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return p != 1u; });
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * covered);
    state.counters["pixels"] = double(covered);
}

BENCHMARK(BM_AffineFill);

} // namespace

// The 3D scenes per frame, and the radial streak alone, against a plain copy of the frame. The
// scenes are fixtures about the size of the show's: a "19" and a backdrop of some thousand faces,
// a floor of two thousand, and the marble's sphere itself.
#include "content/model3ds/model3ds.h"
#include "player/runtime/music.h"
#include "player/scenes/marble_scene.h"
#include "player/scenes/plane_scene.h"
#include "player/scenes/pulse_scene.h"
#include "tests/scenes3d/scenes3d_support.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

namespace {

// The runtime whose frame every scene draws into; scenes3d_start sets it up in setup_once.
EffectRuntime runtime;
std::vector<uint32_t> picture(64000);

// Saves two meshes and a camera as a 3ds file; the camera's target y is 50 when its z is positive,
// else 0, so the plane camera (z 270) aims at y 50 and the pulse camera at the origin.
void scene_write(const char* name, const Model3dsMesh& first, const Model3dsMesh& second,
                 const float* camera) {
    Model3ds model;
    model.meshes = {first, second};
    model.has_camera = true;
    model.camera.name = "camera";
    for (int i = 0; i < 3; i++) model.camera.position[i] = camera[i];
    model.camera.target[1] = camera[2] > 0 ? 50.0f : 0.0f;
    model3ds_save(model, name);
}

void setup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tvk-bench-3d";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // The fixture files are all written before scenes3d_start and the scenes' init calls, which
    // come after them.
    pulse_files_write();
    plane_files_write();
    marble_files_write();
    const float pulse_camera[3] = {0, -400, 0};
    scene_write("19.3ds", square_mesh("nineteen", 0, 0, 0, 60, "xz", 16),
                square_mesh("backdrop", 0, 300, 0, 600, "xz", 16), pulse_camera);
    const float plane_camera[3] = {0, 0, 270};
    scene_write("vlak.3ds", square_mesh("floor", 0, 0, 0, 300, "xy", 24),
                square_mesh("tile", 60, 40, 40, 40, "xy", 8), plane_camera);
    // Started once the files exist; each scene's init follows it.
    scenes3d_start(&runtime);
    pulse_scene_init();
    plane_scene_init();
    marble_scene_init();
    // The picture that frame_copy copies and the streak starts from: index times a constant,
    // masked to 24 bits.
    for (int i = 0; i < 64000; ++i) picture[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
}

// One frame of the show: about 70 clock counts and the next music row now and then.
void frame_step(int32_t n) {
    // 68 clock counts per call.
    clock_move(68);
    // The music row moves every sixth frame and wraps at 64.
    if (n % 6 == 0) music_row = (music_row + 1) & 63;
}

void frame_copy(benchmark::State& state) {
    setup_once();
    for (auto _ : state) {
        std::memcpy(runtime.frame.data(), picture.data(), 64000 * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_copy);

void pulse_scene(benchmark::State& state) {
    setup_once();
    int32_t n = 0;
    for (auto _ : state) {
        pulse_scene_render_a(runtime.frame.data());
        frame_step(n++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pulse_scene);

void plane_scene(benchmark::State& state) {
    setup_once();
    // Set to the clock's current value, so the plane scene counts its time from the start of this
    // benchmark.
    plane_scene_start_time = show_clock();
    int32_t n = 0;
    for (auto _ : state) {
        plane_scene_render(runtime.frame.data());
        frame_step(n++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(plane_scene);

void marble_scene(benchmark::State& state) {
    setup_once();
    int32_t n = 0;
    for (auto _ : state) {
        marble_scene_render_a(runtime.frame.data());
        frame_step(n++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(marble_scene);

void radial_streak_alone(benchmark::State& state) {
    setup_once();
    // The frame is filled once; each iteration then streaks the previous iteration's result.
    std::memcpy(runtime.frame.data(), picture.data(), 64000 * 4);
    for (auto _ : state) {
        // 160,100 is the middle of the 320x200 frame.
        radial_streak(runtime.frame.data(), 160, 100, 0.047746f, 0.047746f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(radial_streak_alone);

} // namespace

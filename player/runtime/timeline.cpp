// The show: the set-up, the fourteen stretches and what each draws, and the trace and timings of a run.
#include "player/runtime/timeline.h"

#include "platform/folders.h"
#include "player/resources/pak.h"
#include "player/resources/texture.h"
#include "player/runtime/run_mode.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/stretch.h"
#include "player/scenes/caption.h"
#include "player/scenes/heat_overlay.h"
#include "player/scenes/marble_scene.h"
#include "player/scenes/plane_scene.h"
#include "player/scenes/pulse_scene.h"
#include "player/scenes/stretch_positions.h"
#include "player/scenes/warp_scene.h"
#include "player/scenes/zoom_fade.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t* intro_picture;
const uint32_t* greeting_picture;
int32_t t0;
float z, z_last, z_previous;
int32_t zoom_finish_start;
bool zoom_cycle_over;

float zoom_factor() {
    return timeline_zoom_factor(show_clock(), t0);
}

void t0_store() {
    t0 = show_clock();
}

void zoom_draw(uint32_t* pixels) {
    z = zoom_factor();
    z_last = z;
    zoom_fade_render(pixels, intro_picture, z);
}

void zoom_finish_begin() {
    zoom_finish_start = show_clock();
    z_previous = z_last;
}

// Finishes the running zoom cycle: draws while z keeps falling; the frame where it jumps back up
// (above the last factor of the previous stretch, or above the frame before) is shown unchanged and
// ends the stretch. When the last frame before fell on the cycle's first count, z_last is the largest
// factor there is, and only the jump above the frame before can end it; at a frame rate so low that
// z never changes between frames, a whole cycle gone by ends it.
void zoom_finish_draw(uint32_t* pixels) {
    z = zoom_factor();
    zoom_cycle_over =
        z > z_last || z > z_previous || uint32_t(show_clock()) - uint32_t(zoom_finish_start) >= 4000;
    z_previous = z;
    if (!zoom_cycle_over) zoom_fade_render(pixels, intro_picture, z);
}

bool zoom_finished() {
    return zoom_cycle_over;
}

void intro_copy(uint32_t* pixels) {
    std::memcpy(pixels, intro_picture, size_t(fb_pixel_count) * sizeof(uint32_t));
}
void greeting_copy(uint32_t* pixels) {
    std::memcpy(pixels, greeting_picture, size_t(fb_pixel_count) * sizeof(uint32_t));
}
void plane_start() {
    plane_scene_start_time = show_clock();
}

constexpr SceneLayer zoom_layer = {zoom_fade_init, zoom_draw};
constexpr SceneLayer zoom_finish_layer = {zoom_fade_init, zoom_finish_draw};
constexpr SceneLayer intro_layer = {nullptr, intro_copy};
constexpr SceneLayer greeting_layer = {nullptr, greeting_copy};

// The show, one row a stretch. A scene's init runs once, in the order the rows first name it.
const Stretch stretches[] = {
    {.test = EndTest::position, .order = zoom_order, .row = 0, .end = t0_store},
    {.layers = {zoom_layer}, .test = EndTest::order, .order = zoom_finish_order},
    {.layers = {zoom_layer}, .test = EndTest::row, .row = zoom_finish_row},
    {.layers = {zoom_finish_layer},
     .test = EndTest::custom,
     .condition = zoom_finished,
     .begin = zoom_finish_begin},
    {.layers = {intro_layer}, .test = EndTest::order, .order = warp_order},
    {.layers = {warp_scene_layer, lyric_caption_first_layer},
     .test = EndTest::order,
     .order = warp_second_order},
    {.layers = {warp_scene_layer, lyric_caption_second_layer}, .test = EndTest::order, .order = heat_order},
    {.layers = {heat_overlay_layer}, .test = EndTest::order, .order = pulse_order},
    {.layers = {pulse_scene_layer_a}, .test = EndTest::order, .order = pulse_second_order},
    {.layers = {pulse_scene_layer_b}, .test = EndTest::order, .order = plane_order},
    {.layers = {plane_scene_layer}, .test = EndTest::order, .order = marble_order, .begin = plane_start},
    {.layers = {marble_scene_layer_a, lyric_caption_first_layer},
     .test = EndTest::order,
     .order = marble_second_order},
    {.layers = {marble_scene_layer_b, lyric_caption_second_layer},
     .test = EndTest::order,
     .order = greeting_order},
    {.layers = {greeting_layer, greeting_caption_layer}, .test = EndTest::row, .row = greeting_end_row},
};
constexpr int32_t STRETCH_COUNT = int32_t(sizeof stretches / sizeof stretches[0]);

void scenes_init() {
    void (*done[2 * STRETCH_COUNT])() = {};
    int32_t done_count = 0;
    for (const Stretch& stretch : stretches)
        for (const SceneLayer& layer : stretch.layers) {
            if (!layer.init || std::find(done, done + done_count, layer.init) != done + done_count) continue;
            layer.init();
            done[done_count++] = layer.init;
        }
}

void trace_line(const char* what, int32_t stretch) {
    if (stretch >= 0)
        std::printf("%s %d ", what, stretch);
    else
        std::printf("%s ", what);
    std::printf("frame %u clock %d order %u row %u\n", frames_presented, show_clock(), music_order,
                music_row);
    // A reader timing the lines (a pipe, a file) gets each as its stretch begins.
    std::fflush(stdout);
}

// The timings of every stretch, then a plain copy of the frame timed as often as the show drew.
void benchmark_print(const StretchTiming* timings) {
    uint32_t total_frames = 0;
    double total_ms = 0;
    for (int32_t i = 0; i < STRETCH_COUNT; ++i) {
        total_frames += timings[i].frames;
        total_ms += timings[i].total_ms;
    }
    std::vector<uint32_t> copy(static_cast<size_t>(fb_pixel_count));
    StretchTiming plain = {};
    for (uint32_t i = 0; i < std::max(total_frames, 1u); ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), fb, size_t(fb_pixel_count) * sizeof(uint32_t));
        copy[i % uint32_t(fb_pixel_count)] ^= 1; // keeps the copy from being optimised away
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        plain.frames++;
        plain.total_ms += ms;
        plain.worst_ms = std::max(plain.worst_ms, ms);
    }
    const double copy_mean = plain.total_ms / plain.frames;
    std::printf("stretch  frames   mean ms  worst ms        fps  x copy\n");
    for (int32_t i = 0; i < STRETCH_COUNT; ++i) {
        const StretchTiming& t = timings[i];
        const double mean = t.frames ? t.total_ms / t.frames : 0.0;
        std::printf("%7d %7u %9.4f %9.4f %10.0f %7.1f\n", i, t.frames, mean, t.worst_ms,
                    mean > 0 ? 1000.0 / mean : 0.0, mean / copy_mean);
    }
    const double show_mean = total_frames ? total_ms / total_frames : 0.0;
    std::printf("   show %7u %9.4f %9s %10.0f %7.1f\n", total_frames, show_mean, "",
                show_mean > 0 ? 1000.0 / show_mean : 0.0, show_mean / copy_mean);
    std::printf("   copy %7u %9.4f %9.4f %10.0f %7.1f\n", plain.frames, copy_mean, plain.worst_ms,
                1000.0 / copy_mean, 1.0);
}

} // namespace

// z falls from 0.99975 to 0 in steps of 0.00025 over each second (4000 counts) after t0.
float timeline_zoom_factor(int32_t clock, int32_t start) {
    int32_t cycle = int32_t(uint32_t(clock) - uint32_t(start)) % 4000;
    if (cycle < 0) cycle += 4000;
    return float((3999 - cycle) * 0.00025);
}

const Stretch& timeline_stretch(int32_t index) {
    return stretches[index];
}

int32_t timeline_stretch_count() {
    return STRETCH_COUNT;
}

void timeline_setup() {
    std::string archive;
    data_file_find("part2.dat", &archive);
    pak_open(archive.c_str());
    intro_picture = texture_load_sized("intro.jpg", fb_width, fb_height);
    greeting_picture = texture_load_sized("reri.jpg", fb_width, fb_height);
    music_load("tovala.s3m");
    scenes_init();
    music_play();
    std::memcpy(fb, intro_picture, size_t(fb_pixel_count) * sizeof(uint32_t));
}

void timeline_play() {
    StretchTiming timings[STRETCH_COUNT] = {};
    const bool timed = show_run().benchmark;
    for (int32_t i = 0; i < STRETCH_COUNT; ++i) {
        if (show_run().trace) trace_line("stretch", i);
        run_stretch(stretches[i], timed ? &timings[i] : nullptr);
    }
    if (show_run().trace) trace_line("end", -1);
    if (timed) benchmark_print(timings);
}

// The plug-in's per-frame work: a cross-fade of two 128x128 pictures, a fade, the frame's
// conversion to each screen depth, and a whole frame.
#include "part1/carried.h"
#include "part1/display.h"
#include "part1/pictures.h"
#include "part1/show.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace part1;

namespace {

// Fills a 128x128, 24-bit picture from a linear congruential sequence, keeping the top 24 bits of
// each step (seed >> 8), so each seed gives its own picture and the same one on every run. The
// pixels come from new[], and each benchmark hands the picture to picture_free when it is done.
Picture noise_picture(uint32_t seed) {
    Picture picture{new uint32_t[128 * 128], 128, 128, 24};
    for (int32_t i = 0; i < 128 * 128; ++i) {
        seed = seed * 1664525u + 1013904223u;
        picture.pixels[i] = seed >> 8;
    }
    return picture;
}

void BM_DrawCrossfaded(benchmark::State& state) {
    Picture first = noise_picture(1), second = noise_picture(2);
    std::vector<uint32_t> frame(320 * 240);
    uint32_t amount = 0;
    for (auto _ : state) {
        // The picture sits at 96,56 in a 320x240 frame, and amount rises by one each iteration so
        // successive calls are given different blend amounts.
        draw_crossfaded(frame.data(), 240, first, second, 96, 56, amount++);
        benchmark::DoNotOptimize(frame.data());
    }
    // Items are the 128x128 picture pixels drawn per call, not the 320x240 frame's pixels.
    state.SetItemsProcessed(state.iterations() * 128 * 128);
    picture_free(&first);
    picture_free(&second);
}
BENCHMARK(BM_DrawCrossfaded);

void BM_DrawFaded(benchmark::State& state) {
    Picture picture = noise_picture(3);
    std::vector<uint32_t> frame(320 * 240);
    uint32_t amount = 0;
    for (auto _ : state) {
        draw_faded(frame.data(), 240, picture, 96, 56, amount++);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
    picture_free(&picture);
}
BENCHMARK(BM_DrawFaded);

void BM_ConvertFrame(benchmark::State& state) {
    const int32_t depth = int32_t(state.range(0));
    // Bytes per pixel from the depth: 32 gives 4, 24 gives 3, and both 16 and 15 give 2, since (15
    // + 1) / 8 = 2.
    const int32_t bytes = (depth + 1) / 8;
    std::vector<uint32_t> frame(320 * 240, 0x00336699);
    // Each row is 16 bytes longer than its pixels need, so the pitch passed below differs from the
    // packed row width.
    std::vector<uint8_t> surface(size_t(320 * bytes + 16) * 240);
    for (auto _ : state) {
        convert_frame(frame.data(), 320, 240, 320, surface.data(), 320 * bytes + 16, depth);
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_ConvertFrame)->Arg(32)->Arg(24)->Arg(16)->Arg(15);

// One whole frame of a cross-fade as the show makes it: clear, draw, convert at 32 bits.
void BM_ShowFrame(benchmark::State& state) {
    // Every carried picture is loaded into its slot before the timed loop, so show_frame_draw
    // finds them ready and loading is never timed.
    for (int32_t i = 0; i < PICTURE_COUNT; ++i) {
        const CarriedFile file = carried_picture(i);
        picture_load(picture_slot(i), file.data, file.size);
    }
    std::vector<uint32_t> frame(320 * 240);
    std::vector<uint8_t> surface(320 * 240 * 4);
    int32_t t = 5000;
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0);
        show_frame_draw(frame.data(), t);
        convert_frame(frame.data(), 320, 240, 320, surface.data(), 320 * 4, 32);
        benchmark::DoNotOptimize(surface.data());
        // t climbs by 17 a frame from 5000 and drops back to 5000 once it is past 32999: 32997
        // goes to 33014, and the next frame starts again at 5000.
        t = t < 32999 ? t + 17 : 5000;
    }
}
BENCHMARK(BM_ShowFrame);

} // namespace

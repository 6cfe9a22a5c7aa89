// present_frame's conversions against a plain copy of the frame and SDL_ConvertPixels; the sharp
// scale of a 320x240 picture to the window's size against a plain copy of that size.
#include "platform/sharp_scale.h"
#include "player/runtime/display.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// One 320x200 frame.
constexpr int32_t W = 320, H = 200;

std::vector<uint32_t> frame_make() {
    std::vector<uint32_t> frame(W * H);
    // Index times a constant, masked to 24 bits, so neighbouring pixels differ and the top byte is
    // always zero.
    for (int32_t i = 0; i < W * H; ++i) frame[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
    return frame;
}

// The baseline: the frame's bytes copied with no conversion, against which the conversions below
// are read.
void frame_copy(benchmark::State& state) {
    const std::vector<uint32_t> frame = frame_make();
    std::vector<uint8_t> surface(W * H * 4);
    for (auto _ : state) {
        std::memcpy(surface.data(), frame.data(), surface.size());
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_copy);

void convert(benchmark::State& state) {
    const int32_t format = int32_t(state.range(0));
    // 15 picks rgb555; every other format passes rgb565.
    const PixelLayout layout = format == 15 ? PixelLayout::rgb555 : PixelLayout::rgb565;
    // Bytes per pixel: 32 gives 4, 24 gives 3, and 16 and 15 give 2.
    const int32_t bytes = format == 32 ? 4 : format == 24 ? 3 : 2;
    const std::vector<uint32_t> frame = frame_make();
    std::vector<uint8_t> surface(W * H * bytes);
    for (auto _ : state) {
        // The surface is the frame's own W x H, with a pitch of W times the bytes per pixel.
        convert_frame(frame.data(), W, H, format, layout, surface.data(), W * bytes, W, H);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(convert)->Arg(32)->Arg(24)->Arg(16)->Arg(15);

void sdl_convert(benchmark::State& state) {
    const int32_t format = int32_t(state.range(0));
    // SDL's format for each depth, with the frame read as RGB888 at four bytes a pixel.
    const Uint32 target = format == 32   ? SDL_PIXELFORMAT_RGB888
                          : format == 24 ? SDL_PIXELFORMAT_RGB24
                          : format == 16 ? SDL_PIXELFORMAT_RGB565
                                         : SDL_PIXELFORMAT_RGB555;
    const int32_t bytes = format == 32 ? 4 : format == 24 ? 3 : 2;
    const std::vector<uint32_t> frame = frame_make();
    std::vector<uint8_t> surface(W * H * bytes);
    for (auto _ : state) {
        SDL_ConvertPixels(W, H, SDL_PIXELFORMAT_RGB888, frame.data(), W * 4, target, surface.data(),
                          W * bytes);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(sdl_convert)->Arg(32)->Arg(24)->Arg(16)->Arg(15);

// Window sizes: 960x720 is a whole multiple (rows are only copied), 1024x768 blends most rows.
void target_copy(benchmark::State& state) {
    // Height is three quarters of the width: 960 gives 720 and 1024 gives 768.
    const int32_t w = int32_t(state.range(0)), h = w * 3 / 4;
    std::vector<uint32_t> from(size_t(w) * h, 0x123456), to(size_t(w) * h);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(target_copy)->Arg(960)->Arg(1024);

void sharp_scale(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = w * 3 / 4;
    std::vector<uint32_t> picture(320 * 240);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
    std::vector<uint32_t> to(size_t(w) * h);
    SharpScale scale{};
    for (auto _ : state) {
        // Prepared inside the loop, so the setup is timed along with every scale.
        sharp_scale_prepare(&scale, 320, 240, w, h);
        // The target's pitch is w * 4 bytes, written through a byte pointer.
        sharp_scale_run(&scale, picture.data(), 320, reinterpret_cast<uint8_t*>(to.data()), w * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(sharp_scale)->Arg(960)->Arg(1024);

} // namespace

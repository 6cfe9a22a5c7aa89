// The --benchmark table: the stretches' frame times, and a frame copy timed here as the yardstick.
#include "player/runtime/benchmark_report.h"

#include "player/runtime/framebuffer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

// Sums every stretch's frames and time, then times a plain copy of the Framebuffer as many times
// as the show drew, at least once, so copy_mean never divides by zero.
void benchmark_report_print(const StretchTiming* timings, int32_t count) {
    uint32_t total_frames = 0;
    double total_ms = 0;
    for (int32_t i = 0; i < count; ++i) {
        total_frames += timings[i].frames;
        total_ms += timings[i].total_ms;
    }
    std::vector<uint32_t> copy(fb_pixel_count);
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
    // Each row's x copy is its mean over the copy's mean: a 2.0 ms stretch against a 0.5 ms copy
    // prints 4.0, and its fps is 1000 / 2.0 = 500.
    const double copy_mean = plain.total_ms / plain.frames;
    std::printf("stretch  frames   mean ms  worst ms        fps  x copy\n");
    for (int32_t i = 0; i < count; ++i) {
        const StretchTiming& t = timings[i];
        // A stretch with no frames prints a mean and fps of 0 rather than dividing by zero.
        const double mean = t.frames ? t.total_ms / t.frames : 0.0;
        std::printf("%7d %7u %9.4f %9.4f %10.0f %7.1f\n", i, t.frames, mean, t.worst_ms,
                    mean > 0 ? 1000.0 / mean : 0.0, mean / copy_mean);
    }
    // The show row is weighted by frames rather than averaging the stretch means, and it leaves
    // the worst column blank.
    const double show_mean = total_frames ? total_ms / total_frames : 0.0;
    std::printf("   show %7u %9.4f %9s %10.0f %7.1f\n", total_frames, show_mean, "",
                show_mean > 0 ? 1000.0 / show_mean : 0.0, show_mean / copy_mean);
    std::printf("   copy %7u %9.4f %9.4f %10.0f %7.1f\n", plain.frames, copy_mean, plain.worst_ms,
                1000.0 / copy_mean, 1.0);
}

// The progress line, which waits for its newline until the capture ends, or the log's lines.
#include "platform/capture_progress.h"

#include "platform/os.h"
#include "platform/platform_internal.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Progress {
    bool started = false;
    bool terminal = false;
    uint64_t start_us = 0;
    int32_t tenths_told = 0; // in a log, the last tenth of the show a line was written for
    bool line_open = false;
    bool drawn = true; // the last state told is on the terminal's line
    double done = 0;
    uint32_t order = 0, row = 0;
    uint64_t frames = 0;
};

Progress progress;

// "m:ss" of the time left, or "-:--" before enough is done to tell.
void time_left_format(char* text, size_t size) {
    if (progress.done < 0.01) {
        std::snprintf(text, size, "-:--");
        return;
    }
    const double elapsed = double(monotonic_us() - progress.start_us) / 1e6;
    const long left = std::max(0L, long(elapsed * (1.0 - progress.done) / progress.done + 0.5));
    std::snprintf(text, size, "%ld:%02ld", left / 60, left % 60);
}

void line_draw() {
    char left[32];
    time_left_format(left, sizeof left);
    const int32_t filled = int32_t(progress.done * 30.0);
    std::fprintf(stderr, "\r[%.*s%.*s] order %2u row %2u  frames %llu  %s left ", filled,
                 "##############################", 30 - filled, "..............................",
                 progress.order, progress.row, static_cast<unsigned long long>(progress.frames), left);
    std::fflush(stderr);
    progress.line_open = progress.drawn = true;
}

} // namespace

void capture_progress_print(double done, uint32_t order, uint32_t row, uint64_t frames) {
    if (!progress.started) {
        progress = {.started = true, .terminal = os_stderr_is_terminal(), .start_us = monotonic_us()};
    }
    progress.done = std::clamp(done, 0.0, 1.0);
    progress.order = order, progress.row = row, progress.frames = frames;
    progress.drawn = false;
    if (progress.terminal) {
        if (frames % 30 == 1) line_draw();
        return;
    }
    const int32_t tenths = int32_t(progress.done * 10.0);
    if (tenths <= progress.tenths_told) return;
    progress.tenths_told = tenths;
    char left[32];
    time_left_format(left, sizeof left);
    std::fprintf(stderr, "capture %3d%%: order %u row %u, frames %llu, %s left\n", tenths * 10, order, row,
                 static_cast<unsigned long long>(frames), left);
}

void capture_progress_end() {
    if (progress.terminal && !progress.drawn) line_draw();
    if (progress.line_open) std::fputc('\n', stderr);
    progress = {};
}

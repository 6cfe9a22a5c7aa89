// The progress line, which waits for its newline until the capture ends.
#include "platform/capture_progress.h"

#include <algorithm>
#include <cstdio>

namespace {

bool line_open;

} // namespace

void capture_progress_print(double done, uint32_t order, uint32_t row, uint64_t frames) {
    const int32_t filled = int32_t(std::min(1.0, done) * 30.0);
    std::fprintf(stderr, "\r[%.*s%.*s] order %2u row %2u  frames %llu", filled,
                 "##############################", 30 - filled, "..............................", order, row,
                 static_cast<unsigned long long>(frames));
    std::fflush(stderr);
    line_open = true;
}

void capture_progress_end() {
    if (line_open) std::fputc('\n', stderr);
    line_open = false;
}

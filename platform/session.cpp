// The plug-in's platform session: backend from the environment, virtual time per shown frame.
#include "platform/session.h"

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

static int64_t frames_per_second;
static int64_t escape_at_us = -1;
static int32_t frames_shown;

static int64_t number_from_environment(const char* name, int64_t fallback) {
    const char* text = getenv(name);
    if (!text || !*text) {
        return fallback;
    }
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    return *end == 0 && value >= 0 ? value : fallback;
}

bool session_begin() {
    frames_shown = 0;
    frames_per_second = number_from_environment(FPS_VARIABLE, 0);
    if (frames_per_second > 1000) {
        frames_per_second = 1000;
    }
    int64_t escape_ms = number_from_environment(ESCAPE_VARIABLE, -1);
    escape_at_us = escape_ms >= 0 ? escape_ms * 1000 : -1;
    if (!platform_init(backend_from_environment())) {
        return false;
    }
    clock_use_virtual(frames_per_second > 0);
    return true;
}

void session_frame_shown() {
    frames_shown++;
    if (frames_per_second <= 0) {
        return;
    }
    // Whole microseconds from the start, so that rounding never accumulates.
    int64_t before = (int64_t{frames_shown} - 1) * 1000000 / frames_per_second;
    int64_t after = int64_t{frames_shown} * 1000000 / frames_per_second;
    clock_advance(static_cast<uint64_t>(after - before));
    if (escape_at_us >= 0 && after >= escape_at_us) {
        escape_at_us = -1;
        window_post_message(window_foreground(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

void session_end() {
    if (frames_per_second > 0) {
        printf("frames %d, virtual time %lld ms\n", frames_shown,
               static_cast<long long>(int64_t{frames_shown} * 1000 / frames_per_second));
        fflush(stdout);
        clock_use_virtual(false);
    }
    platform_shutdown();
}

int32_t session_frames() {
    return frames_shown;
}

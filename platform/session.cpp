// The plug-in's platform session: backend from the environment, virtual time per shown frame,
// frames captured to files.
#include "platform/session.h"

#include "platform/backend.h"
#include "platform/capture_clock.h"
#include "platform/capture_frames.h"
#include "platform/capture_hash.h"
#include "platform/capture_interrupt.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/system.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int64_t frames_per_second;
int64_t escape_at_us = -1;
int32_t frames_shown;
int64_t hash_every;
std::string capture_folder;
std::vector<uint32_t> screen_pixels; // what the screen shows as 0x00RRGGBB, rows top first
FrameWriter frames = {.format = &TGA_FRAMES};
bool catching;
bool interrupt_seen;

// Copies what the screen shows into screen_pixels; false, with none, before anything was shown.
bool screen_read(int32_t* width, int32_t* height) {
    const HeadlessScreen screen = headless_screen();
    screen_pixels.clear();
    if (!screen.bits || screen.width <= 0 || screen.height <= 0) return false;
    screen_pixels.resize(size_t(screen.width) * size_t(screen.height));
    for (int32_t y = 0; y < screen.height; y++)
        expand_row_to_rgb32(screen.bits + size_t(y) * size_t(screen.pitch), screen.format, screen.width,
                            &screen_pixels[size_t(y) * size_t(screen.width)]);
    *width = screen.width;
    *height = screen.height;
    return true;
}

int64_t number_from_environment(const char* name, int64_t fallback) {
    const char* text = getenv(name);
    if (!text || !*text) {
        return fallback;
    }
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    return *end == 0 && value >= 0 ? value : fallback;
}

} // namespace

bool session_begin() {
    frames_shown = 0;
    frames_per_second = number_from_environment(FPS_VARIABLE, 0);
    if (frames_per_second > 1000) {
        frames_per_second = 1000;
    }
    // Any number of milliseconds, however large, stays within the microsecond count.
    int64_t escape_ms = std::min<int64_t>(number_from_environment(ESCAPE_VARIABLE, -1), INT64_MAX / 1000);
    escape_at_us = escape_ms >= 0 ? escape_ms * 1000 : -1;
    const char* capture = getenv(CAPTURE_VARIABLE);
    capture_folder = capture && frames_per_second > 0 ? capture : "";
    hash_every = frames_per_second > 0 ? number_from_environment(HASHES_VARIABLE, 0) : 0;
    // Whoever started the show, its capture passes the checks part1-host makes.
    bool created = false;
    std::string why;
    if (!capture_folder.empty() &&
        !capture_folder_ready(capture_folder.c_str(), CAPTURE_PREFIXES, &created, &why)) {
        platform_error_set(why);
        return false;
    }
    if (!platform_init_from_environment()) {
        return false;
    }
    clock_use_virtual(frames_per_second > 0);
    interrupt_seen = false;
    // A show that can be seen or a capture ends at SIGINT or SIGTERM as at Escape; a plain headless
    // run keeps the signals' own action.
    catching = !capture_folder.empty() || !backend().screen_in_memory;
    if (catching) {
        interrupts_catch(true);
    }
    return true;
}

void session_frame_shown() {
    frames_shown++;
    if (catching && interrupt_caught() && !interrupt_seen) {
        interrupt_seen = true;
        interrupt_take();
        window_post_message(window_foreground(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    if (frames_per_second <= 0) {
        return;
    }
    const bool in_memory = backend().screen_in_memory;
    const int32_t frame = frames_shown - 1;
    const bool hashed = hash_every > 0 && frame % hash_every == 0 && in_memory;
    const bool captured = !capture_folder.empty() && in_memory;
    int32_t width = 0, height = 0;
    const bool shown = (hashed || captured) && screen_read(&width, &height);
    if (hashed) frame_hash_print(uint64_t(frame), frame_hash(screen_pixels.data(), screen_pixels.size()));
    if (captured && shown) {
        // The first failed write ends the run; the incomplete file goes, the complete ones stay.
        frame_path_set(&frames, capture_folder, uint64_t(frame));
        bool created = false;
        if (const char* why = frame_file_write(&frames, screen_pixels.data(), width, height, &created)) {
            fprintf(stderr, "capture: cannot write %s: %s\n", frames.path.c_str(), why);
            // Only a file of this run goes: a name that was taken stays as it was.
            if (created) file_remove(frames.path.c_str());
            process_exit(1);
        }
    }
    const int64_t after = frame_clock_step(frame, frames_per_second);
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
    const int signal = interrupt_seen ? interrupt_caught() : 0;
    if (catching) {
        interrupts_catch(false);
        catching = false;
    }
    platform_shutdown();
    if (signal && !capture_folder.empty()) {
        capture_interrupted_exit(capture_folder.c_str(), frames_shown);
    }
    // As a shell reports a process that the signal ended.
    if (signal) {
        process_exit(128 + signal);
    }
}

const char* session_capture_folder() {
    return capture_folder.empty() ? nullptr : capture_folder.c_str();
}

int32_t session_frames() {
    return frames_shown;
}

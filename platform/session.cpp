// The plug-in's platform session: backend from the environment, virtual time per shown frame,
// frames captured to files.
#include "platform/session.h"

#include "platform/capture_interrupt.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/system.h"
#include "platform/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int64_t frames_per_second;
int64_t escape_at_us = -1;
int32_t frames_shown;
int64_t hash_every;
std::string capture_folder;
std::vector<uint32_t> capture_row;
std::vector<uint8_t> capture_bytes;
bool catching;
bool interrupt_seen;

// Appends one row as run-length packets: runs of 2 or more equal pixels, raw stretches between.
void row_pack(const uint32_t* row, int32_t width, std::vector<uint8_t>* out) {
    int32_t x = 0;
    while (x < width) {
        int32_t run = 1;
        while (x + run < width && run < 128 && row[x + run] == row[x]) {
            run++;
        }
        if (run >= 2) {
            out->push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out->insert(out->end(), {static_cast<uint8_t>(row[x]), static_cast<uint8_t>(row[x] >> 8),
                                     static_cast<uint8_t>(row[x] >> 16)});
            x += run;
            continue;
        }
        int32_t raw = 1;
        while (x + raw < width && raw < 128 && (x + raw + 1 >= width || row[x + raw] != row[x + raw + 1])) {
            raw++;
        }
        out->push_back(static_cast<uint8_t>(raw - 1));
        for (int32_t i = 0; i < raw; i++) {
            out->insert(out->end(), {static_cast<uint8_t>(row[x + i]), static_cast<uint8_t>(row[x + i] >> 8),
                                     static_cast<uint8_t>(row[x + i] >> 16)});
        }
        x += raw;
    }
}

// Writes what the screen shows as frame<number>.tga into *path, a new file (*created says so once
// it is made); 0, or the system's reason for the first write that failed.
int frame_capture(int32_t number, std::string* path, bool* created) {
    HeadlessScreen screen = headless_screen();
    if (!screen.bits || screen.width <= 0 || screen.height <= 0 || screen.width > 0xFFFF ||
        screen.height > 0xFFFF) {
        return 0;
    }
    const uint8_t header[18] = {0,
                                0,
                                10,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(screen.width),
                                static_cast<uint8_t>(screen.width >> 8),
                                static_cast<uint8_t>(screen.height),
                                static_cast<uint8_t>(screen.height >> 8),
                                24,
                                0x20};
    capture_bytes.assign(header, header + 18);
    capture_row.resize(static_cast<size_t>(screen.width));
    for (int32_t y = 0; y < screen.height; y++) {
        expand_row_to_rgb32(screen.bits + static_cast<size_t>(y) * static_cast<size_t>(screen.pitch),
                            screen.format, screen.width, capture_row.data());
        row_pack(capture_row.data(), screen.width, &capture_bytes);
    }
    char name[32];
    snprintf(name, sizeof name, "/frame%05d.tga", number);
    *path = capture_folder + name;
    FILE* file = file_create_new(path->c_str());
    if (!file) {
        return errno;
    }
    *created = true;
    int error =
        fwrite(capture_bytes.data(), 1, capture_bytes.size(), file) == capture_bytes.size() ? 0 : errno;
    if (fclose(file) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// Prints the hash of what the screen shows as frame number.
void frame_hash_print(int32_t number) {
    HeadlessScreen screen = headless_screen();
    uint64_t hash = 14695981039346656037ull;
    if (screen.bits && screen.width > 0 && screen.height > 0) {
        capture_row.resize(static_cast<size_t>(screen.width));
        for (int32_t y = 0; y < screen.height; y++) {
            expand_row_to_rgb32(screen.bits + static_cast<size_t>(y) * static_cast<size_t>(screen.pitch),
                                screen.format, screen.width, capture_row.data());
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(capture_row.data());
            for (size_t i = 0; i < capture_row.size() * 4; i++) {
                hash = (hash ^ bytes[i]) * 1099511628211ull;
            }
        }
    }
    printf("frame %d hash %016llx\n", number, static_cast<unsigned long long>(hash));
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
    catching = !capture_folder.empty() || std::strcmp(platform_backend(), HEADLESS_BACKEND) != 0;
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
    const bool headless = std::strcmp(platform_backend(), HEADLESS_BACKEND) == 0;
    if (hash_every > 0 && (frames_shown - 1) % hash_every == 0 && headless) {
        frame_hash_print(frames_shown - 1);
    }
    if (!capture_folder.empty() && headless) {
        // The first failed write ends the run; the incomplete file goes, the complete ones stay.
        std::string path;
        bool created = false;
        if (int error = frame_capture(frames_shown - 1, &path, &created)) {
            fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), strerror(error));
            // Only a file of this run goes: a name that was taken stays as it was.
            if (created) {
                remove(path.c_str());
            }
            process_exit(1);
        }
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

int32_t session_frames() {
    return frames_shown;
}

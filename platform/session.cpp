// The plug-in's platform session: the settings from the environment, virtual time per shown
// frame, the hashes, the capture, the signals and a timed Escape, in one record.
#include "platform/session.h"

#include "platform/backend.h"
#include "platform/capture_clock.h"
#include "platform/capture_hash.h"
#include "platform/capture_session.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/system.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Session {
    SessionSettings settings;
    int32_t frames_shown = 0;
    int64_t escape_at_us = -1;    // the timed Escape still to come
    bool catching = false;        // SIGINT and SIGTERM are caught for this session
    bool interrupt_seen = false;  // and one came, which posted Escape
    std::vector<uint32_t> screen; // what the screen shows as 0x00RRGGBB, rows top first
    CaptureSession capture;
};

Session session;

// Copies what the screen shows into session.screen; false, with none, before anything was shown.
bool screen_read(int32_t* width, int32_t* height) {
    const HeadlessScreen screen = headless_screen();
    session.screen.clear();
    if (!screen.bits || screen.width <= 0 || screen.height <= 0) return false;
    session.screen.resize(size_t(screen.width) * size_t(screen.height));
    for (int32_t y = 0; y < screen.height; y++)
        expand_row_to_rgb32(screen.bits + size_t(y) * size_t(screen.pitch), screen.format, screen.width,
                            &session.screen[size_t(y) * size_t(screen.width)]);
    *width = screen.width;
    *height = screen.height;
    return true;
}

void escape_post() {
    window_post_message(window_foreground(), WM_KEYDOWN, VK_ESCAPE, 0);
}

// The first failed write ends the capture and the show; the capture has removed what it must.
void frame_capture(int32_t width, int32_t height) {
    if (capture_frame_write(&session.capture, session.screen.data(), width, height)) return;
    std::fprintf(stderr, "capture: %s\n", session.capture.failure.c_str());
    escape_post();
}

} // namespace

bool session_begin() {
    session = Session{};
    session.settings = session_settings_read();
    session.escape_at_us = session.settings.escape_at_us;
    // An order left by an earlier show is none of this one's.
    music_order_place({});
    // Whoever started the show, its capture passes the checks part1-host makes. The frames are the
    // screen's, whatever mode the show sets (at the size asked, as a window shows them), and go to
    // picture files.
    std::string why;
    const CaptureSettings capture = {.folder = session.settings.capture.c_str(),
                                     .kind = &PLUGIN_CAPTURE,
                                     .width = session.settings.capture_width,
                                     .height = session.settings.capture_height,
                                     .rate = ""};
    if (!session.settings.capture.empty() && !capture_open(&session.capture, capture, &why)) {
        platform_error_set(why);
        return false;
    }
    if (!platform_init_from_environment()) {
        capture_discard(&session.capture);
        return false;
    }
    clock_use_virtual(session.settings.fps > 0);
    // A show that can be seen or a capture ends at SIGINT or SIGTERM as at Escape; a plain headless
    // run keeps the signals' own action.
    session.catching = session.capture.taking_frames || !backend().screen_in_memory;
    if (session.catching && !session.capture.taking_frames) interrupts_catch(true);
    return true;
}

void session_frame_shown() {
    session.frames_shown++;
    if (session.catching && interrupt_caught() && !session.interrupt_seen) {
        session.interrupt_seen = true;
        interrupt_take();
        escape_post();
    }
    const int64_t fps = session.settings.fps;
    if (fps <= 0) return;
    const bool in_memory = backend().screen_in_memory;
    const int32_t frame = session.frames_shown - 1;
    const int64_t every = session.settings.hash_every;
    const bool hashed = every > 0 && frame % every == 0 && in_memory;
    const bool captured = session.capture.taking_frames && in_memory;
    int32_t width = 0, height = 0;
    const bool shown = (hashed || captured) && screen_read(&width, &height);
    if (hashed) frame_hash_print(uint64_t(frame), frame_hash(session.screen.data(), session.screen.size()));
    if (captured && shown) frame_capture(width, height);
    const int64_t after = frame_clock_step(frame, fps);
    if (session.escape_at_us >= 0 && after >= session.escape_at_us) {
        session.escape_at_us = -1;
        escape_post();
    }
}

void session_frames_end() {
    capture_music_order(&session.capture, session.settings.fps);
}

int session_end() {
    const int64_t fps = session.settings.fps;
    if (fps > 0) {
        std::printf("frames %d, virtual time %lld ms\n", session.frames_shown,
                    static_cast<long long>(int64_t{session.frames_shown} * 1000 / fps));
        std::fflush(stdout);
        clock_use_virtual(false);
    }
    const int signal = session.interrupt_seen ? interrupt_caught() : 0;
    if (session.catching) interrupts_catch(false);
    platform_shutdown();
    // As a shell reports a process that the signal ended.
    if (session.settings.capture.empty()) return signal ? 128 + signal : 0;
    CaptureSession& capture = session.capture;
    // A show that ended before its frames were over leaves no capture.
    capture_discard(&capture);
    const bool failed_before = capture.failed;
    if (!capture_music_ordered(&capture) || !capture_complete(&capture)) {
        // A failed frame has said so already, and a missing sound library is the show's to tell.
        if (!failed_before && !capture.failure.empty())
            std::fprintf(stderr, "capture: %s\n", capture.failure.c_str());
        return 1;
    }
    if (!signal) return 0;
    capture_interrupted_say(capture);
    return 130;
}

const char* session_capture_folder() {
    return session.settings.capture.empty() ? nullptr : session.settings.capture.c_str();
}

// The session's variables read from the environment.
#include "platform/session_settings.h"

#include "platform/capture_session.h"

#include <algorithm>
#include <cstdlib>

namespace {

int64_t number_from_environment(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // Anything after the digits, such as "30fps", or a negative number gives the fallback; "-5"
    // for the Escape thus means never.
    return *end == 0 && value >= 0 ? value : fallback;
}

} // namespace

SessionSettings session_settings_read() {
    SessionSettings settings;
    // An absent or invalid value gives 0, real time; anything above 1000 frames a second becomes
    // 1000.
    settings.fps = std::min<int64_t>(number_from_environment(FPS_VARIABLE, 0), 1000);
    // Any number of milliseconds, however large, stays within the microsecond count.
    const int64_t escape_ms =
        std::min<int64_t>(number_from_environment(ESCAPE_VARIABLE, -1), INT64_MAX / 1000);
    // For example, TVKWIN_ESCAPE_MS=2500 gives an Escape at 2,500,000 virtual microseconds.
    settings.escape_at_us = escape_ms >= 0 ? escape_ms * 1000 : -1;
    // Without virtual time, the capture, its size and the hashes stay empty or zero, whatever the
    // environment holds.
    if (settings.fps == 0) return settings;
    const char* capture = std::getenv(CAPTURE_VARIABLE);
    settings.capture = capture ? capture : "";
    // A size that does not parse leaves the frames at their own size.
    if (!capture_size_parse(std::getenv(CAPTURE_SIZE_VARIABLE), &settings.capture_width,
                            &settings.capture_height))
        settings.capture_width = settings.capture_height = 0;
    settings.hash_every = number_from_environment(HASHES_VARIABLE, 0);
    return settings;
}

// What a platform session is asked for through the environment, read once as it begins: the
// plug-in is handed no options, so part1-host (or a test) sets these variables for it.
#pragma once

#include <cstdint>
#include <string>

// Frames per second of virtual time; unset or 0 keeps the real clocks.
inline constexpr const char* FPS_VARIABLE = "TVKWIN_FPS";
// In virtual time, an Escape key press is posted to the foreground window once this many
// milliseconds have passed (tests of leaving early).
inline constexpr const char* ESCAPE_VARIABLE = "TVKWIN_ESCAPE_MS";
// The folder that receives a capture of every shown frame, in virtual time.
inline constexpr const char* CAPTURE_VARIABLE = "TVKWIN_CAPTURE_DIR";
// The size of every captured frame, "WxH" (platform/capture_session.h); unset for the frames' own.
inline constexpr const char* CAPTURE_SIZE_VARIABLE = "TVKWIN_CAPTURE_SIZE";
// In virtual time on the headless backend, "frame F hash H" is printed for every shown frame F
// that is a multiple of this number (platform/capture_hash.h).
inline constexpr const char* HASHES_VARIABLE = "TVKWIN_FRAME_HASHES";

struct SessionSettings {
    int64_t fps = 0;           // 0 for real time, else 1 to 1000
    int64_t escape_at_us = -1; // when the Escape comes, in virtual microseconds; -1 for never
    int64_t hash_every = 0;    // 0 for no hashes
    std::string capture;       // the capture's folder; empty for none
    int32_t capture_width = 0; // the size of its frames; 0 for their own
    int32_t capture_height = 0;
};

// The variables as they stand; one that is not a whole number from 0 (or a size) counts as unset,
// and the capture and the hashes need virtual time.
SessionSettings session_settings_read();

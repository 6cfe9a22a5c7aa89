// A platform session for code that is handed no options (the plug-in): the backend named by
// TVKWIN_BACKEND and, when TVKWIN_FPS is set, virtual time that each shown frame advances by
// exactly 1/fps, so that a headless run is repeatable and takes no longer than its drawing.
#pragma once

#include <cstdint>

// Frames per second of virtual time; unset or 0 keeps the real clocks.
inline constexpr const char* FPS_VARIABLE = "TVKWIN_FPS";
// In virtual time, an Escape key press is posted to the foreground window once this many
// milliseconds have passed (tests of leaving early).
inline constexpr const char* ESCAPE_VARIABLE = "TVKWIN_ESCAPE_MS";

// Starts the backend; false with the reason in platform_error().
bool session_begin();

// Called once a frame has been shown: advances virtual time by one frame.
void session_frame_shown();

// Closes the backend. In virtual time it writes "frames F, virtual time T ms" to stdout.
void session_end();

// Frames shown since session_begin.
int32_t session_frames();

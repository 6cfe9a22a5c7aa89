// A platform session for code that is handed no options (the plug-in): the backend named by
// TVKWIN_BACKEND and, when TVKWIN_FPS is set, virtual time that each shown frame advances by
// exactly 1/fps, so that a headless run is repeatable and takes no longer than its drawing;
// with TVKWIN_CAPTURE_DIR as well, every shown frame is written to that folder.
#pragma once

#include <cstdint>
#include <initializer_list>

// Frames per second of virtual time; unset or 0 keeps the real clocks.
inline constexpr const char* FPS_VARIABLE = "TVKWIN_FPS";
// In virtual time, an Escape key press is posted to the foreground window once this many
// milliseconds have passed (tests of leaving early).
inline constexpr const char* ESCAPE_VARIABLE = "TVKWIN_ESCAPE_MS";

// The folder that receives frame00000.tga, frame00001.tga... (24-bit run-length TGA, top row
// first), one for each shown frame; the sound library writes music.wav beside them.
inline constexpr const char* CAPTURE_VARIABLE = "TVKWIN_CAPTURE_DIR";
// The names a capture writes begin so (music.wav is the sound library's): a folder that holds one
// already is refused.
inline constexpr std::initializer_list<const char*> CAPTURE_PREFIXES = {"frame", "music.wav"};

// In virtual time on the headless backend, "frame F hash H" is printed for every shown frame F
// that is a multiple of this number: H is the 64-bit FNV-1a of the screen's rows as 0x00RRGGBB
// words, in hexadecimal, so that another build of the show can be compared frame by frame.
inline constexpr const char* HASHES_VARIABLE = "TVKWIN_FRAME_HASHES";

// Starts the backend; false with the reason in platform_error().
bool session_begin();

// Called once a frame has been shown: advances virtual time by one frame and captures it. A frame
// that cannot be written ends the process with status 1 after naming the file and the reason.
// A shown show or a capture that receives SIGINT or SIGTERM posts Escape to the foreground window here.
void session_frame_shown();

// Closes the backend. In virtual time it writes "frames F, virtual time T ms" to stdout. After
// an interrupted capture it says so and ends the process with status 130; after another show
// that a signal ended, with 128 + the signal (130 for SIGINT, 143 for SIGTERM).
void session_end();

// The folder this session captures into, nullptr when it captures nothing.
const char* session_capture_folder();

// Frames shown since session_begin.
int32_t session_frames();

// A platform session for code that is handed no options (the plug-in): the backend named by
// TVKWIN_BACKEND and the settings of platform/session_settings.h. When TVKWIN_FPS is set, virtual
// time that each shown frame advances by exactly 1/fps, so that a headless run is repeatable and
// takes no longer than its drawing; with TVKWIN_CAPTURE_DIR as well, a capture of the plug-in's
// kind (platform/capture_session.h) of every shown frame on the headless backend.
#pragma once

#include "platform/session_settings.h"

// Starts the backend, and the capture when one is asked for; false with the reason in
// platform_error().
bool session_begin();

// Called once a frame has been shown: prints its hash, captures it and advances virtual time by one
// frame. A frame that cannot be written ends the capture (the message names the file and the
// reason) and the show, as Escape does. A shown show or a capture that receives SIGINT or SIGTERM
// posts Escape to the foreground window here.
void session_frame_shown();

// The show shows no more frames: a capture's music is ordered from the sound library, as long as
// the frames written. Called before the sound library stops the music.
void session_frames_end();

// Closes the backend. In virtual time it writes "frames F, virtual time T ms" to stdout. The status
// the run ends with: 0; 1 for a capture that failed (said on stderr, unless no sound library
// answered the music's order, which the show says); 130 after a capture that a signal cut short
// (it says what the folder holds); else 128 + the signal that ended the show.
int session_end();

// The folder this session captures into, nullptr when it captures nothing.
const char* session_capture_folder();

// How the show runs: in real time, or on a virtual clock that every present moves by one frame,
// optionally writing the frames and the music as heard to a folder.
#pragma once

#include <cstdint>

// The defaults are a real-time run.
struct ShowRun {
    bool virtual_time = false;         // the clock moves by 1/fps a present, never by itself
    int32_t fps = 60;                  // frames per second of virtual time
    const char* capture_dir = nullptr; // where frames and show.wav go; nullptr for none
    int32_t capture_every = 1;         // keep one frame in this many
    int32_t capture_width = 0;         // every captured frame's size (the window's picture at that
    int32_t capture_height = 0;        // size); 0 for the capture's own (platform/capture_session.h)
    bool trace = false;                // a line on stdout as each stretch begins
    bool benchmark = false;            // time every stretch
    int32_t hash_every = 0;            // print a hash of one frame in this many (0: none)
    bool loose_files = false;          // the working folder's files replace members, installed too
    int32_t start_stretch = 0;         // the first stretch shown: the ones before it play unseen
};

// Switches the clocks to virtual time when asked, and opens the capture folder: a fatal error when
// it is no folder, cannot be written or holds an earlier capture. During a capture SIGINT and
// SIGTERM end the run at the next frame: the capture is finished as it stands and the process
// exits with status 130.
void show_run_start(const ShowRun& run);
const ShowRun& show_run();

// Every present calls these four in turn, for the frame it shows; in real time, and once the
// capture has ended, they do nothing.
// During a capture, a SIGINT or SIGTERM noted since the last frame finishes the capture at the
// frames written so far and ends the process with status 130.
void capture_end_if_interrupted();
// Prints "frame F hash H" (platform/capture_hash.h) for every hash_every-th frame.
void show_hash_print(const uint32_t* pixels);
// Writes one frame in capture_every to the video or as a PNG file. The first write that fails is
// a fatal error naming the file and the system's reason; the file is removed and the complete
// ones stay.
void capture_frame(const uint32_t* pixels);
// Moves virtual time on by one frame.
void show_clock_step();

// Ends the capture: writes show.wav (the music as heard, fade-out included), closes the video and
// joins the two in show.mp4; a failure is fatal as for the frames.
void capture_finish();

// A run that failed for another reason leaves no capture: removes every file written (and the
// folder, when the capture made it) and joins nothing. Does nothing once the capture finished.
void capture_abandon();

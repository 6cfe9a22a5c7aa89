// Stretches: loops of draw, present and end test that make up the show.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

enum class EndTest {
    position, // music_order == order and music_row == row, or any later position
    order,    // music_order >= order
    row,      // music_row >= row
    custom,   // the stretch's own condition
};

struct Stretch {
    SceneLayer layers[2] = {}; // drawn in order each frame
    EndTest test = EndTest::custom;
    uint32_t order = 0, row = 0;   // the position the end test reads
    bool (*condition)() = nullptr; // for EndTest::custom
    void (*begin)() = nullptr;     // before the first frame, optional
    void (*end)() = nullptr;       // after the end test is met, optional
};

// Whether the stretch's end test is met at the given music position.
bool stretch_end_met(const Stretch& stretch, uint32_t order, uint32_t row);

// The frames of one stretch and how long they took (draw and present), in milliseconds.
struct StretchTiming {
    uint32_t frames;
    double total_ms, worst_ms;
};

// Plays the stretch: begin; then each frame every layer's draw into fb, frame_show,
// frame_time_advance, music_poll_position and poll_messages (a quit message ends the process), and
// the end test, until it is met; then end. These are present_frame's steps, taken here one by one.
// With timing, every frame (its draws and those steps) is timed into it. An unseen stretch shows
// no frame and hands none to the hashes or the capture; everything else, the frame count and the
// clocks included, goes on as when it is seen.
void run_stretch(const Stretch& stretch, StretchTiming* timing = nullptr, bool seen = true);

// Stretches: loops of draw, present and end test that make up the show.
#pragma once

#include <cstdint>

enum class EndTest {
    position, // music_order == n and music_row == m, or any later position
    order,    // music_order >= n
    row,      // music_row >= n
    custom,   // the stretch's own condition
};

struct Stretch {
    void (*draw[2])(uint32_t* pixels); // called in order each frame; nullptr for none
    EndTest test;
    uint32_t n, m;
    bool (*condition)(); // for EndTest::custom
    void (*begin)();     // before the first frame, optional
    void (*end)();       // after the end test is met, optional
};

// Whether the stretch's end test is met at the given music position.
bool stretch_end_met(const Stretch& stretch, uint32_t order, uint32_t row);

// The frames of one stretch and how long they took (draw and present), in milliseconds.
struct StretchTiming {
    uint32_t frames;
    double total_ms, worst_ms;
};

// Plays the stretch: begin, then draw, present and test until the test is met, then end.
// With timing, every frame is timed into it.
void run_stretch(const Stretch& stretch, StretchTiming* timing = nullptr);

// Frames presented since the start (counted by present_frame).
extern uint32_t frames_presented;

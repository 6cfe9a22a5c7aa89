// The plug-in's entry point `lag`: start-up, the 47-second show loop and teardown, with the
// timeline that says what each millisecond of the show draws.
#pragma once

#include <cstdint>

namespace part1 {

enum class Drawing {
    faded,      // picture first blended towards black by amount
    crossfaded, // picture first blended towards picture second by amount
    black,      // the cleared frame
    end,        // the show is over; the frame is not presented
};

struct TimelineStep {
    Drawing drawing;
    int32_t first;
    int32_t second;
    uint32_t amount;
};

inline constexpr int32_t SHOW_LENGTH_MS = 47000;
inline constexpr int32_t PICTURE_X = 96; // centres a 128x128 picture in the 320x240 frame
inline constexpr int32_t PICTURE_Y = 56;

// What the show draws t milliseconds (0 or more) after it started.
TimelineStep timeline_step(int32_t t);

// Draws the frame of time t into a cleared 320x240 frame with the carried pictures; false when
// the show is over at t.
bool show_frame_draw(uint32_t* frame, int32_t t);

} // namespace part1

// Plays the whole show and returns when it is over or the viewer left it.
extern "C" __attribute__((visibility("default"))) void lag();

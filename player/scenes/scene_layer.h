// The one shape of a scene: what it loads before the music starts, and how it draws a frame.
#pragma once

#include <cstdint>

struct SceneLayer {
    void (*init)() = nullptr;                 // loads and allocates; nullptr for nothing
    void (*draw)(uint32_t* pixels) = nullptr; // writes or adds to the frame; nullptr for nothing
    // What a frame played unseen still does: the state a later frame reads (a beat, a random
    // number drawn) moves on as the draw moves it. nullptr for a draw that leaves no such state.
    void (*skip)() = nullptr;
};

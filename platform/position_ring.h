// The positions an output has rendered, by output frame: the audio thread adds each change, and the
// caller looks up the one in force at the frame being heard.
#pragma once

#include <cstdint>

inline constexpr int32_t POSITION_RING_SIZE = 512;

// From output frame `frame` on, the position is `position` (music_device_position's value).
struct PositionChange {
    int64_t frame;
    uint32_t position;
};

// The last POSITION_RING_SIZE changes; count is every change ever added.
struct PositionRing {
    PositionChange changes[POSITION_RING_SIZE];
    int64_t count;
};

void position_ring_push(PositionRing* ring, PositionChange change);

// The position in force at frame: the latest change at or before it, or, for a frame older than
// every change kept, the oldest kept. 0 when the ring is empty.
uint32_t position_ring_at(const PositionRing& ring, int64_t frame);

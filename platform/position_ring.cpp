// The positions an output has rendered, by output frame.
#include "platform/position_ring.h"

#include <algorithm>

void position_ring_push(PositionRing* ring, PositionChange change) {
    // Once count passes POSITION_RING_SIZE, each push overwrites the oldest change kept.
    ring->changes[ring->count % POSITION_RING_SIZE] = change;
    ++ring->count;
}

uint32_t position_ring_at(const PositionRing& ring, int64_t frame) {
    int64_t oldest = std::max<int64_t>(ring.count - POSITION_RING_SIZE, 0);
    for (int64_t i = ring.count - 1; i >= oldest; --i) {
        const PositionChange& change = ring.changes[i % POSITION_RING_SIZE];
        // The scan runs from newest to oldest, falling back to the oldest kept change when every
        // kept change is later than frame.
        if (change.frame <= frame || i == oldest) return change.position;
    }
    // Reached only when count is 0.
    return 0;
}

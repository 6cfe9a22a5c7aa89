// The position ring: the change in force at a frame, before the first change kept, and once the
// ring has wrapped and dropped its oldest changes.
#include "platform/position_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Lookup {
    int64_t frame;
    uint32_t position;
};

struct RingCase {
    const char* name;
    int64_t changes; // change k is at frame 10 * k and names position k + 1
    std::vector<Lookup> lookups;
};

class PositionRingLookup : public ::testing::TestWithParam<RingCase> {};

TEST_P(PositionRingLookup, GivesTheChangeInForce) {
    const RingCase& c = GetParam();
    auto ring = std::make_unique<PositionRing>();
    for (int64_t k = 0; k < c.changes; ++k) position_ring_push(ring.get(), {10 * k, uint32_t(k + 1)});
    for (const Lookup& lookup : c.lookups)
        EXPECT_EQ(position_ring_at(*ring, lookup.frame), lookup.position) << "frame " << lookup.frame;
}

// With 600 changes the ring keeps the last 512, from change 88 (frame 880) on.
INSTANTIATE_TEST_SUITE_P(
    Rings, PositionRingLookup,
    ::testing::Values(RingCase{"Empty", 0, {{-1, 0}, {0, 0}, {1000, 0}}},
                      RingCase{
                          "Three", 3, {{-1, 1}, {0, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {1000000, 3}}},
                      RingCase{"Full", POSITION_RING_SIZE, {{-1, 1}, {5115, 512}, {5110, 512}, {5109, 511}}},
                      RingCase{"Wrapped", 600, {{-1, 89}, {5, 89}, {885, 89}, {890, 90}, {5990, 600}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

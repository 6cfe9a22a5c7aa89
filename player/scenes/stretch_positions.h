// Where the show's stretches meet the music: the order each scene's music begins on, and the rows
// inside an order where a stretch ends. The timeline ends its stretches on these, the composer writes
// each scene's orders from them and the tests check the trace against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

// The intro picture holds until order zoom_order row 0, then zooms; from zoom_finish_row of the
// zoom's second order the running zoom cycle finishes.
inline constexpr int32_t zoom_order = 1, zoom_finish_order = 2, zoom_finish_row = 43;
// The still picture, then the warp with the lyrics' first half, then their second half.
inline constexpr int32_t warp_order = 3, warp_second_order = 5;
inline constexpr int32_t heat_order = 6;
// The pulse with beat table A, then B.
inline constexpr int32_t pulse_order = 8, pulse_second_order = 10;
inline constexpr int32_t plane_order = 11;
// The marble with beat table A and the lyrics' first half, then B and the second half.
inline constexpr int32_t marble_order = 13, marble_second_order = 15;
// The greeting; the show ends on greeting_end_row of its order.
inline constexpr int32_t greeting_order = 16, greeting_end_row = 30;

// All of them as one record, for the composer, and for tests that hand it a moved copy.
struct StretchPositions {
    int32_t zoom_order, zoom_finish_order, zoom_finish_row;
    int32_t warp_order, warp_second_order;
    int32_t heat_order;
    int32_t pulse_order, pulse_second_order;
    int32_t plane_order;
    int32_t marble_order, marble_second_order;
    int32_t greeting_order, greeting_end_row;
};
inline constexpr StretchPositions show_positions = {
    .zoom_order = zoom_order,
    .zoom_finish_order = zoom_finish_order,
    .zoom_finish_row = zoom_finish_row,
    .warp_order = warp_order,
    .warp_second_order = warp_second_order,
    .heat_order = heat_order,
    .pulse_order = pulse_order,
    .pulse_second_order = pulse_second_order,
    .plane_order = plane_order,
    .marble_order = marble_order,
    .marble_second_order = marble_second_order,
    .greeting_order = greeting_order,
    .greeting_end_row = greeting_end_row,
};

// The scenes with music of their own, in the show's order: the member holding the order each
// begins on (nullptr: the first, from order 0) and the one its second part begins on (nullptr:
// none). The composer's row for each scene and the tests' are checked against this list.
struct SceneOrders {
    int32_t StretchPositions::*first;
    int32_t StretchPositions::*second;
};
inline constexpr SceneOrders SCENE_ORDERS[] = {
    {nullptr, nullptr}, // the intro picture
    {&StretchPositions::zoom_order, &StretchPositions::zoom_finish_order},
    {&StretchPositions::warp_order, &StretchPositions::warp_second_order},
    {&StretchPositions::heat_order, nullptr},
    {&StretchPositions::pulse_order, &StretchPositions::pulse_second_order},
    {&StretchPositions::plane_order, nullptr},
    {&StretchPositions::marble_order, &StretchPositions::marble_second_order},
    {&StretchPositions::greeting_order, nullptr},
};
// The rows inside an order where a stretch ends.
inline constexpr int32_t StretchPositions::*POSITION_ROWS[] = {&StretchPositions::zoom_finish_row,
                                                               &StretchPositions::greeting_end_row};

// Whether SCENE_ORDERS and POSITION_ROWS name every member of StretchPositions once: a position
// added to the record without its place in them stops the build.
constexpr bool positions_named_once() {
    int32_t StretchPositions::*named[sizeof(StretchPositions) / sizeof(int32_t) + 1] = {};
    size_t count = 0;
    for (const SceneOrders& scene : SCENE_ORDERS)
        for (int32_t StretchPositions::*member : {scene.first, scene.second})
            if (member) {
                if (count == std::size(named)) return false;
                named[count++] = member;
            }
    for (int32_t StretchPositions::*member : POSITION_ROWS) {
        if (count == std::size(named)) return false;
        named[count++] = member;
    }
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            if (named[i] == named[j]) return false;
    return count * sizeof(int32_t) == sizeof(StretchPositions);
}
static_assert(positions_named_once(),
              "every member of StretchPositions in SCENE_ORDERS or POSITION_ROWS, once");

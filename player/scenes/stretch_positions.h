// Where the show's stretches meet the music: the order each scene's music begins on, and the rows
// inside an order where a stretch ends. The timeline ends its stretches on these, the composer writes
// each scene's orders from them and the tests check the trace against them.
#pragma once

#include <cstdint>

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

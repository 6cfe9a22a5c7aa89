// The rows of the show that the music is written against: the beat marks of the pulse and
// marble scenes, the rows where the caption words change and the heat overlay's picture choice.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>

using RowMarks = std::array<uint8_t, 64>;

constexpr RowMarks rows_marked(std::initializer_list<int32_t> ones, int32_t two = -1) {
    RowMarks marks{};
    for (int32_t row : ones) marks[static_cast<size_t>(row)] = 1;
    if (two >= 0) marks[static_cast<size_t>(two)] = 2;
    return marks;
}

inline constexpr RowMarks PULSE_BEATS_A = rows_marked({0, 4, 16, 18, 20, 22, 24, 26, 28, 30, 32, 36, 48, 52});
inline constexpr RowMarks PULSE_BEATS_B =
    rows_marked({0, 4, 12, 14, 16, 20, 28, 30, 32, 36, 39, 41, 43, 45}, 38);
inline constexpr RowMarks MARBLE_BEATS_A =
    rows_marked({0, 3, 15, 17, 19, 21, 23, 25, 27, 29, 31, 35, 47, 51, 63});
inline constexpr RowMarks MARBLE_BEATS_B =
    rows_marked({3, 11, 13, 15, 19, 27, 29, 31, 35, 39, 41, 43, 45}, 38);

// A word on screen from `row` on; blank words draw nothing.
struct WordStart {
    int32_t row;
    bool blank;
};

// The lyric words of the first and second half of the caption's row table.
inline constexpr WordStart LYRIC_FIRST[] = {
    {0, false},  {3, false},  {10, true},  {15, false}, {17, false}, {19, false},
    {21, false}, {23, false}, {25, false}, {27, false}, {29, false}, {31, false},
    {35, false}, {41, true},  {47, false}, {51, false}, {57, true},
};
inline constexpr WordStart LYRIC_SECOND[] = {
    {0, false},  {3, false},  {10, true},  {11, false}, {13, false}, {15, false},
    {19, false}, {26, true},  {27, false}, {29, false}, {31, false}, {35, false},
    {38, false}, {39, false}, {41, false}, {43, false}, {45, false}, {51, true},
};
// The greeting words up to the end of the show (row 30 of the last order).
inline constexpr WordStart GREETING[] = {
    {0, false}, {4, false}, {7, false}, {8, false}, {10, false}, {12, false}, {14, false}, {18, true},
};

// The heat overlay shows picture 1 on these rows, picture 0 on the others.
constexpr int32_t heat_picture(int32_t row) {
    row &= 63;
    return (row >= 4 && row <= 9) || (row >= 14 && row <= 17) || (row >= 20 && row <= 25) ||
                   (row >= 30 && row <= 31) || (row >= 36 && row <= 41) || (row >= 46 && row <= 51)
               ? 1
               : 0;
}

// The music rows the scenes act on: beat marks, caption word spans and heat picture spans. The
// scenes draw from these tables and the composer writes the music against the same ones.
#pragma once

#include <cstdint>

// Pulse marks by music row & 63: 1 and 2 start a pulse in render A, only 1 in render B.
inline constexpr int32_t pulse_beats_a[64] = {
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0-15
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, // 16-31
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 32-47
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 48-63
};
inline constexpr int32_t pulse_beats_b[64] = {
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, // 0-15
    1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, // 16-31
    1, 0, 0, 0, 1, 0, 2, 1, 0, 1, 0, 1, 0, 1, 0, 0, // 32-47
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 48-63
};

// Marble marks by music row & 63; any mark restarts the streak pulse.
inline constexpr int32_t marble_beats_a[64] = {
    1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, // 0-15
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, // 16-31
    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, // 32-47
    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, // 48-63
};
inline constexpr int32_t marble_beats_b[64] = {
    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, // 0-15
    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, // 16-31
    0, 0, 0, 1, 0, 0, 2, 1, 0, 1, 0, 1, 0, 1, 0, 0, // 32-47
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 48-63
};

// Rows first..last show caption word `word`.
struct RowSpan {
    int32_t first, last, word;
};

// The lyric words by row: rows 0-63 for the first half, 64-127 for the second. Word 10 is blank.
inline constexpr int32_t lyric_blank_word = 10;
inline constexpr RowSpan lyric_spans[] = {
    {0, 2, 0},      {3, 9, 1},      {10, 14, 10},   {15, 16, 2},    {17, 18, 3},    {19, 20, 4},
    {21, 22, 5},    {23, 24, 6},    {25, 26, 7},    {27, 28, 8},    {29, 30, 9},    {31, 34, 0},
    {35, 40, 1},    {41, 46, 10},   {47, 50, 0},    {51, 56, 1},    {57, 63, 10},   {64, 66, 0},
    {67, 73, 1},    {74, 74, 10},   {75, 76, 6},    {77, 78, 9},    {79, 82, 0},    {83, 89, 1},
    {90, 90, 10},   {91, 92, 11},   {93, 94, 12},   {95, 98, 13},   {99, 101, 14},  {102, 102, 15},
    {103, 104, 16}, {105, 106, 17}, {107, 108, 18}, {109, 114, 19}, {115, 127, 10},
};

// The greeting words by row; word 7 is blank.
inline constexpr int32_t greeting_blank_word = 7;
inline constexpr RowSpan greeting_spans[] = {
    {0, 3, 0},   {4, 6, 1},   {7, 7, 2},   {8, 9, 3},   {10, 11, 4},
    {12, 13, 5}, {14, 17, 6}, {18, 61, 7}, {62, 63, 0},
};

// The heat overlay shows picture 1 on these rows & 63 and picture 0 on the others.
inline constexpr struct {
    int32_t first, last;
} heat_picture_one_rows[] = {{4, 9}, {14, 17}, {20, 25}, {30, 31}, {36, 41}, {46, 51}};

constexpr int32_t heat_picture_of_row(uint32_t row) {
    for (const auto& span : heat_picture_one_rows)
        if (int32_t(row & 63) >= span.first && int32_t(row & 63) <= span.last) return 1;
    return 0;
}

// The scenes' row tables as the composer reads them: the caption words of each stretch as the
// rows where they appear.
#pragma once

#include "player/scenes/scene_rows.h"
#include "player/scenes/stretch_positions.h"

#include <array>
#include <cstddef>
#include <span>

// A word on screen from `row` on; blank words draw nothing.
struct WordStart {
    int32_t row;
    bool blank;
};

struct WordStarts {
    std::array<WordStart, 64> at{};
    size_t count = 0;
    constexpr std::span<const WordStart> list() const { return {at.data(), count}; }
    constexpr size_t sung() const {
        size_t n = 0;
        for (size_t i = 0; i < count; ++i) n += at[i].blank ? 0 : 1;
        return n;
    }
};

// The words shown on rows first..first + rows - 1 of a caption table, rows counted from first.
template <size_t S>
constexpr WordStarts word_starts(const RowSpan (&spans)[S], int32_t first, int32_t rows, int32_t blank_word) {
    WordStarts starts;
    for (const RowSpan& span : spans) {
        if (span.last < first || span.first >= first + rows) continue;
        starts.at[starts.count++] = {span.first > first ? span.first - first : 0, span.word == blank_word};
    }
    return starts;
}

inline constexpr WordStarts LYRIC_FIRST = word_starts(lyric_spans, 0, 64, lyric_blank_word);
inline constexpr WordStarts LYRIC_SECOND = word_starts(lyric_spans, 64, 64, lyric_blank_word);
inline constexpr WordStarts GREETING = word_starts(greeting_spans, 0, greeting_end_row, greeting_blank_word);

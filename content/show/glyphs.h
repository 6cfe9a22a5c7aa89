// The show's lettering: a bold stroke alphabet drawn from straight strokes on a 4 x 6 grid
// (capitals, a few small letters for the name "tvk/win", digits and some punctuation).
#pragma once

#include <cstdint>

// Distance, in grid units, from (gx, gy) to the nearest stroke of the glyph of ch (grid x 0..4
// right, y 0..6 down). A large value for a space or a character without strokes.
float glyph_distance(char ch, float gx, float gy);

// Whether ch has strokes (a space has none).
bool glyph_known(char ch);

// A line of text laid out with a fixed advance: the glyph of character k has its grid origin at
// x0 + k * advance (pixels), y0, with scale_x and scale_y pixels per grid unit.
struct TextLayout {
    const char* text;
    float x0, y0;
    float advance;
    float scale_x, scale_y;
};

// Distance in pixels from pixel centre (px, py) to the nearest stroke of the laid-out text,
// measured in the glyph grid and scaled by the smaller of the two scales.
float text_distance(const TextLayout& layout, float px, float py);

// The width in pixels that the text covers from x0 to the right edge of its last glyph.
float text_width(const TextLayout& layout);

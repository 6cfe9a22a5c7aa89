// A bold stroke alphabet: every glyph is a few polylines on a 4 x 6 grid with chamfered corners.
#include "content/show/glyphs.h"

#include <cmath>
#include <cstring>
#include <span>

namespace {

// A stroke point on the grid; `starts` begins a new polyline. A polyline of one point is a dot.
struct StrokePoint {
    // Grid coordinates, x 0..4 rightwards and y 0..6 downwards; a few points lie outside, such as
    // the comma's tail at y 6.8.
    float x, y;
    bool starts = false;
};

// Each following point adds a segment from the point before it, so upper_A is two polylines: the
// arch from (0, 6) over the top to (4, 6), and the crossbar at y 3.5.
constexpr StrokePoint upper_A[] = {{0, 6, true}, {0, 1.5f}, {1.5f, 0},       {2.5f, 0},
                                   {4, 1.5f},    {4, 6},    {0, 3.5f, true}, {4, 3.5f}};
constexpr StrokePoint upper_B[] = {{0, 0, true}, {0, 6},       {3, 6}, {4, 5}, {4, 4}, {3, 3},
                                   {0, 3},       {0, 0, true}, {3, 0}, {4, 1}, {4, 2}, {3, 3}};
constexpr StrokePoint upper_C[] = {{4, 1, true}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}};
constexpr StrokePoint upper_D[] = {{0, 0, true}, {0, 6}, {2.5f, 6}, {4, 4.5f}, {4, 1.5f}, {2.5f, 0}, {0, 0}};
constexpr StrokePoint upper_E[] = {{4, 0, true}, {0, 0}, {0, 6}, {4, 6}, {0, 3, true}, {3, 3}};
constexpr StrokePoint upper_F[] = {{4, 0, true}, {0, 0}, {0, 6}, {0, 3, true}, {3, 3}};
constexpr StrokePoint upper_G[] = {{4, 1, true}, {3, 0}, {1, 0}, {0, 1},    {0, 5},
                                   {1, 6},       {3, 6}, {4, 5}, {4, 3.5f}, {2.5f, 3.5f}};
constexpr StrokePoint upper_H[] = {{0, 0, true}, {0, 6}, {4, 0, true}, {4, 6}, {0, 3, true}, {4, 3}};
constexpr StrokePoint upper_I[] = {{2, 0, true}, {2, 6},          {0.8f, 0, true},
                                   {3.2f, 0},    {0.8f, 6, true}, {3.2f, 6}};
constexpr StrokePoint upper_J[] = {{1, 0, true}, {4, 0}, {3.5f, 0, true}, {3.5f, 5},
                                   {2.5f, 6},    {1, 6}, {0, 5}};
constexpr StrokePoint upper_K[] = {{0, 0, true}, {0, 6}, {4, 0, true}, {0, 3.6f}, {1.4f, 2.4f, true}, {4, 6}};
constexpr StrokePoint upper_L[] = {{0, 0, true}, {0, 6}, {4, 6}};
constexpr StrokePoint upper_M[] = {{0, 6, true}, {0, 0}, {2, 3}, {4, 0}, {4, 6}};
constexpr StrokePoint upper_N[] = {{0, 6, true}, {0, 0}, {4, 6}, {4, 0}};
constexpr StrokePoint upper_O[] = {{1, 0, true}, {3, 0}, {4, 1}, {4, 5}, {3, 6},
                                   {1, 6},       {0, 5}, {0, 1}, {1, 0}};
constexpr StrokePoint upper_P[] = {{0, 6, true}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}};
constexpr StrokePoint upper_Q[] = {
    {1, 0, true}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {2.5f, 4.5f, true}, {4, 6}};
constexpr StrokePoint upper_R[] = {{0, 6, true}, {0, 0}, {3, 0},       {4, 1}, {4, 2},
                                   {3, 3},       {0, 3}, {2, 3, true}, {4, 6}};
constexpr StrokePoint upper_S[] = {{4, 1, true}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3},
                                   {3, 3},       {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}};
constexpr StrokePoint upper_T[] = {{0, 0, true}, {4, 0}, {2, 0, true}, {2, 6}};
constexpr StrokePoint upper_U[] = {{0, 0, true}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}};
constexpr StrokePoint upper_V[] = {{0, 0, true}, {2, 6}, {4, 0}};
constexpr StrokePoint upper_W[] = {{0, 0, true}, {1, 6}, {2, 2.5f}, {3, 6}, {4, 0}};
constexpr StrokePoint upper_X[] = {{0, 0, true}, {4, 6}, {4, 0, true}, {0, 6}};
constexpr StrokePoint upper_Y[] = {{0, 0, true}, {2, 3}, {4, 0}, {2, 3, true}, {2, 6}};
constexpr StrokePoint upper_Z[] = {{0, 0, true}, {4, 0}, {0, 6}, {4, 6}};
constexpr StrokePoint digit_0[] = {{1, 0, true}, {3, 0}, {4, 1}, {4, 5}, {3, 6},
                                   {1, 6},       {0, 5}, {0, 1}, {1, 0}, {3.5f, 0.8f, true},
                                   {0.5f, 5.2f}};
constexpr StrokePoint digit_1[] = {{0.8f, 1.2f, true}, {2.2f, 0}, {2.2f, 6}, {0.8f, 6, true}, {3.6f, 6}};
constexpr StrokePoint digit_2[] = {{0, 1, true}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}};
constexpr StrokePoint digit_9[] = {{4, 2.5f, true}, {3, 3.5f}, {1, 3.5f}, {0, 2.5f}, {0, 1}, {1, 0},
                                   {3, 0},          {4, 1},    {4, 5},    {3, 6},    {1, 6}, {0, 5}};
constexpr StrokePoint lower_t[] = {{1.6f, 0.6f, true}, {1.6f, 5},       {2.6f, 6},
                                   {3.6f, 6},          {0.4f, 2, true}, {3.4f, 2}};
constexpr StrokePoint lower_v[] = {{0, 2, true}, {2, 6}, {4, 2}};
constexpr StrokePoint lower_k[] = {{0, 0, true},       {0, 6},   {3.6f, 2, true}, {0, 4.4f},
                                   {1.3f, 3.5f, true}, {3.8f, 6}};
constexpr StrokePoint lower_w[] = {{0, 2, true}, {1, 6}, {2, 3.4f}, {3, 6}, {4, 2}};
// The i's dot and the full stop are short strokes rather than single points, so glyph_distance
// measures them as segments.
constexpr StrokePoint lower_i[] = {{2, 2.4f, true}, {2, 6}, {2, 0.5f, true}, {2, 0.9f}};
constexpr StrokePoint lower_n[] = {{0, 2, true}, {0, 6}, {0, 3, true}, {1, 2}, {3, 2}, {4, 3}, {4, 6}};
constexpr StrokePoint slash[] = {{3.6f, 0, true}, {0.4f, 6}};
constexpr StrokePoint dot[] = {{2, 5.7f, true}, {2, 6}};
constexpr StrokePoint comma[] = {{2.2f, 5.4f, true}, {2.2f, 6}, {1.6f, 6.8f}};
constexpr StrokePoint bang[] = {{2, 0, true}, {2, 4}, {2, 5.7f, true}, {2, 6}};
constexpr StrokePoint dash[] = {{0.8f, 3, true}, {3.2f, 3}};
constexpr StrokePoint quote[] = {{2, 0, true}, {2, 1.6f}};

struct GlyphStrokes {
    char ch;
    // A span over one of the constexpr tables above, which have static storage, so it stays valid
    // for the whole program.
    std::span<const StrokePoint> points;
};

// Looked up linearly by glyph_strokes; any character not listed here, such as a space, the digits
// 3 to 8 or most small letters, gets an empty span and draws nothing.
constexpr GlyphStrokes glyphs[] = {
    {'A', upper_A}, {'B', upper_B}, {'C', upper_C}, {'D', upper_D}, {'E', upper_E}, {'F', upper_F},
    {'G', upper_G}, {'H', upper_H}, {'I', upper_I}, {'J', upper_J}, {'K', upper_K}, {'L', upper_L},
    {'M', upper_M}, {'N', upper_N}, {'O', upper_O}, {'P', upper_P}, {'Q', upper_Q}, {'R', upper_R},
    {'S', upper_S}, {'T', upper_T}, {'U', upper_U}, {'V', upper_V}, {'W', upper_W}, {'X', upper_X},
    {'Y', upper_Y}, {'Z', upper_Z}, {'0', digit_0}, {'1', digit_1}, {'2', digit_2}, {'9', digit_9},
    {'t', lower_t}, {'v', lower_v}, {'k', lower_k}, {'w', lower_w}, {'i', lower_i}, {'n', lower_n},
    {'/', slash},   {'.', dot},     {',', comma},   {'!', bang},    {'-', dash},    {'\'', quote},
};

std::span<const StrokePoint> glyph_strokes(char ch) {
    for (const GlyphStrokes& glyph : glyphs)
        if (glyph.ch == ch) return glyph.points;
    return {};
}

float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // t is the fraction along a-b of p's foot on the line, clamped so points past an end measure
    // to that end; a zero-length segment measures to a. E.g. a (0, 0), b (4, 0), p (6, 3): t = 1.5
    // clamps to 1, distance hypot(2, 3) ≈ 3.6.
    float t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const float ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

bool glyph_known(char ch) {
    return !glyph_strokes(ch).empty();
}

float glyph_distance(char ch, float gx, float gy) {
    const std::span<const StrokePoint> points = glyph_strokes(ch);
    // 1e9 stands for no stroke, far enough that the callers' coverage and glow come out 0.
    if (points.empty()) return 1e9f;
    float best = 1e9f;
    for (size_t i = 0; i < points.size(); ++i) {
        const StrokePoint& p = points[i];
        float d;
        // A non-starting point closes a segment with its predecessor; a starting point followed by
        // another start or the end is a lone dot, measured directly; any other starting point is
        // skipped since its segment is measured at the next point.
        if (!p.starts)
            d = segment_distance(gx, gy, points[i - 1].x, points[i - 1].y, p.x, p.y);
        else if (i + 1 == points.size() || points[i + 1].starts)
            d = std::hypot(gx - p.x, gy - p.y);
        else
            continue;
        if (d < best) best = d;
    }
    return best;
}

float text_distance(const TextLayout& layout, float px, float py) {
    // Any stroke's pixel distance is at least its grid distance times the smaller scale, so the
    // result never exceeds the true pixel distance when scale_x and scale_y differ (5.25 and 4.0
    // in the caption font).
    const float scale = std::fmin(layout.scale_x, layout.scale_y);
    const size_t n = strlen(layout.text);
    float best = 1e9f;
    // Only glyphs whose cell (with a margin) is near the pixel can be nearest.
    const int32_t first = int32_t(std::floor((px - layout.x0 - 6 * layout.scale_x) / layout.advance));
    const int32_t last = int32_t(std::floor((px - layout.x0 + 2 * layout.scale_x) / layout.advance)) + 1;
    for (int32_t k = first < 0 ? 0 : first; k <= last && k < int32_t(n); ++k) {
        const char ch = layout.text[k];
        if (!glyph_known(ch)) continue;
        // px is moved into glyph k's grid; with the numbers above, k = 2 gives gx = (100 - 68) / 6
        // ≈ 5.3, just right of that glyph's 0..4 width.
        const float gx = (px - layout.x0 - k * layout.advance) / layout.scale_x;
        const float gy = (py - layout.y0) / layout.scale_y;
        const float d = glyph_distance(ch, gx, gy) * scale;
        if (d < best) best = d;
    }
    return best;
}

float text_width(const TextLayout& layout) {
    const size_t n = strlen(layout.text);
    // n - 1 advances reach the last glyph's origin and its grid adds 4 units, e.g. "tvk/win" with
    // advance 34 and scale_x 6 covers 6 * 34 + 24 = 228 pixels.
    return n == 0 ? 0 : (n - 1) * layout.advance + 4 * layout.scale_x;
}

// A bold stroke alphabet: every glyph is a few polylines on a 4 x 6 grid with chamfered corners.
#include "content/show/glyphs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Polylines as "x,y x,y ...", separated by '|'.
static const char* glyph_strokes(char ch) {
    switch (ch) {
    case 'A':
        return "0,6 0,1.5 1.5,0 2.5,0 4,1.5 4,6|0,3.5 4,3.5";
    case 'B':
        return "0,0 0,6 3,6 4,5 4,4 3,3 0,3|0,0 3,0 4,1 4,2 3,3";
    case 'C':
        return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5";
    case 'D':
        return "0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0";
    case 'E':
        return "4,0 0,0 0,6 4,6|0,3 3,3";
    case 'F':
        return "4,0 0,0 0,6|0,3 3,3";
    case 'G':
        return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.5 2.5,3.5";
    case 'H':
        return "0,0 0,6|4,0 4,6|0,3 4,3";
    case 'I':
        return "2,0 2,6|0.8,0 3.2,0|0.8,6 3.2,6";
    case 'J':
        return "1,0 4,0|3.5,0 3.5,5 2.5,6 1,6 0,5";
    case 'K':
        return "0,0 0,6|4,0 0,3.6|1.4,2.4 4,6";
    case 'L':
        return "0,0 0,6 4,6";
    case 'M':
        return "0,6 0,0 2,3 4,0 4,6";
    case 'N':
        return "0,6 0,0 4,6 4,0";
    case 'O':
        return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0";
    case 'P':
        return "0,6 0,0 3,0 4,1 4,2 3,3 0,3";
    case 'Q':
        return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.5,4.5 4,6";
    case 'R':
        return "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6";
    case 'S':
        return "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5";
    case 'T':
        return "0,0 4,0|2,0 2,6";
    case 'U':
        return "0,0 0,5 1,6 3,6 4,5 4,0";
    case 'V':
        return "0,0 2,6 4,0";
    case 'W':
        return "0,0 1,6 2,2.5 3,6 4,0";
    case 'X':
        return "0,0 4,6|4,0 0,6";
    case 'Y':
        return "0,0 2,3 4,0|2,3 2,6";
    case 'Z':
        return "0,0 4,0 0,6 4,6";
    case '0':
        return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|3.5,0.8 0.5,5.2";
    case '1':
        return "0.8,1.2 2.2,0 2.2,6|0.8,6 3.6,6";
    case '2':
        return "0,1 1,0 3,0 4,1 4,2 0,6 4,6";
    case '9':
        return "4,2.5 3,3.5 1,3.5 0,2.5 0,1 1,0 3,0 4,1 4,5 3,6 1,6 0,5";
    case 't':
        return "1.6,0.6 1.6,5 2.6,6 3.6,6|0.4,2 3.4,2";
    case 'v':
        return "0,2 2,6 4,2";
    case 'k':
        return "0,0 0,6|3.6,2 0,4.4|1.3,3.5 3.8,6";
    case 'w':
        return "0,2 1,6 2,3.4 3,6 4,2";
    case 'i':
        return "2,2.4 2,6|2,0.5 2,0.9";
    case 'n':
        return "0,2 0,6|0,3 1,2 3,2 4,3 4,6";
    case '/':
        return "3.6,0 0.4,6";
    case '.':
        return "2,5.7 2,6";
    case ',':
        return "2.2,5.4 2.2,6 1.6,6.8";
    case '!':
        return "2,0 2,4|2,5.7 2,6";
    case '-':
        return "0.8,3 3.2,3";
    case '\'':
        return "2,0 2,1.6";
    default:
        return nullptr;
    }
}

bool glyph_known(char ch) {
    return glyph_strokes(ch) != nullptr;
}

static float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const float ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

float glyph_distance(char ch, float gx, float gy) {
    const char* s = glyph_strokes(ch);
    if (!s) return 1e9f;
    float best = 1e9f;
    bool have_point = false;
    float lx = 0, ly = 0;
    while (*s) {
        if (*s == '|') {
            have_point = false;
            ++s;
            continue;
        }
        if (*s == ' ') {
            ++s;
            continue;
        }
        char* end;
        const float x = strtof(s, &end);
        const float y = strtof(end + 1, &end); // skips the comma
        s = end;
        if (have_point) {
            const float d = segment_distance(gx, gy, lx, ly, x, y);
            if (d < best) best = d;
        } else if (*s == '|' || *s == '\0') { // a polyline of one point is a dot
            const float d = std::hypot(gx - x, gy - y);
            if (d < best) best = d;
        }
        lx = x;
        ly = y;
        have_point = true;
    }
    return best;
}

float text_distance(const TextLayout& layout, float px, float py) {
    const float scale = std::fmin(layout.scale_x, layout.scale_y);
    const size_t n = strlen(layout.text);
    float best = 1e9f;
    // Only glyphs whose cell (with a margin) is near the pixel can be nearest.
    const int32_t first = int32_t(std::floor((px - layout.x0 - 6 * layout.scale_x) / layout.advance));
    const int32_t last = int32_t(std::floor((px - layout.x0 + 2 * layout.scale_x) / layout.advance)) + 1;
    for (int32_t k = first < 0 ? 0 : first; k <= last && k < int32_t(n); ++k) {
        const char ch = layout.text[k];
        if (!glyph_known(ch)) continue;
        const float gx = (px - layout.x0 - k * layout.advance) / layout.scale_x;
        const float gy = (py - layout.y0) / layout.scale_y;
        const float d = glyph_distance(ch, gx, gy) * scale;
        if (d < best) best = d;
    }
    return best;
}

float text_width(const TextLayout& layout) {
    const size_t n = strlen(layout.text);
    return n == 0 ? 0 : (n - 1) * layout.advance + 4 * layout.scale_x;
}

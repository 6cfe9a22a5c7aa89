// Triangle rasterizers: one edge walker fills a long-edge and a short-edge table row by row in
// 16.16 fixed point, then each row between them becomes a textured span.
#include "player/engine3d/rasterizer.h"

#include "platform/simd.h"
#include "player/engine3d/engine_tables.h"
#include "player/runtime/framebuffer.h"

#include <algorithm>
#include <cstdint>

namespace {

// One row of an edge: the integer x (rounded toward minus infinity) and the attributes in 16.16.
struct EdgeRow {
    int32_t x;
    int32_t attributes[4];
};

// A vertex with its attributes (u, v, then s, t for the lit mapper) in whole texel units.
struct Corner {
    int32_t x, y;
    int32_t attributes[4];
};

// Shared by every triangle and overwritten row by row; sized once for the tallest screen.
EdgeRow long_edge[ROW_OFFSET_COUNT];
EdgeRow short_edge[ROW_OFFSET_COUNT];

// Per-pixel steps of the triangle being drawn (u, v, s, t).
int32_t span_steps[4];

// (difference << 16) / height, truncated toward zero. Screen-sized values take the 32-bit
// division, several times faster than the 64-bit one that far-off vertices need.
inline int64_t edge_step(int64_t difference, int64_t height) {
    if (difference > -32768 && difference < 32768 && height < 65536)
        return int32_t(difference * 65536) / int32_t(height);
    return difference * 65536 / height;
}

// Writes rows first..last of an edge: x in 16.16 (of type Fixed) and the attributes, of which
// only the low 32 bits matter since texel coordinates wrap.
template <int N, typename Fixed>
void edge_rows(EdgeRow* table, int32_t first, int32_t last, Fixed x, Fixed step_x, const uint32_t* start,
               const uint32_t* step) {
    uint32_t value[N];
    for (int k = 0; k < N; k++) value[k] = start[k];
    for (int32_t row = first; row <= last; row++) {
        EdgeRow& entry = table[row];
        entry.x = int32_t(x >> 16);
        x += step_x;
        for (int k = 0; k < N; k++) {
            entry.attributes[k] = int32_t(value[k]);
            value[k] += step[k];
        }
    }
}

// Walks an edge from one vertex down to another, writing the rows that lie on the screen. An edge
// whose walk leaves 32 bits (a vertex far off the screen near the camera plane, or a steep edge)
// is walked in 64 bits so that it still clips correctly; the values are those of 32-bit 16.16
// stepping wherever that does not overflow.
template <int N> void edge_walk(EdgeRow* table, const Corner& from, const Corner& to, int32_t last_row) {
    if (from.y == to.y) return;
    int32_t first = from.y;
    int32_t last = std::min(to.y, last_row);
    int64_t skipped = 0;
    if (first < 0) {
        skipped = -int64_t(first);
        first = 0;
    }
    if (first > last) return;
    int64_t height = int64_t(to.y) - from.y;
    int64_t step_x = edge_step(int64_t(to.x) - from.x, height);
    int64_t x = int64_t(from.x) * 65536 + step_x * skipped;
    uint32_t value[N];
    uint32_t step[N];
    for (int k = 0; k < N; k++) {
        int64_t exact = edge_step(int64_t(to.attributes[k]) - from.attributes[k], height);
        step[k] = uint32_t(exact);
        value[k] = uint32_t(from.attributes[k]) * 65536u + step[k] * uint32_t(skipped);
    }
    // 32 bits serve when every value x takes fits them, the step past the last row included.
    int64_t x_after = x + step_x * (int64_t(last) - first + 1);
    bool narrow = step_x >= INT32_MIN && step_x <= INT32_MAX && std::min(x, x_after) >= INT32_MIN &&
                  std::max(x, x_after) <= INT32_MAX;
    if (narrow)
        edge_rows<N, int32_t>(table, first, last, int32_t(x), int32_t(step_x), value, step);
    else
        edge_rows<N, int64_t>(table, first, last, x, step_x, value, step);
}

// The per-pixel step of an attribute: its 16.16 difference across the middle row (wrapping as
// 32-bit values do) over the row's width, truncated toward zero. A 32-bit division when the width
// fits, which is always on the screen; the 64-bit one is several times slower.
int32_t span_step(int32_t high, int32_t low, int64_t width) {
    int32_t difference = int32_t(uint32_t(high) - uint32_t(low));
    if (width == -1) return int32_t(0u - uint32_t(difference));
    if (width >= INT32_MIN && width <= INT32_MAX) return difference / int32_t(width);
    return int32_t(difference / width);
}

// Sorts the corners, fills both edge tables and the per-pixel steps, and gives the rows to draw.
// False for a triangle without area or wholly above or below the screen: it draws nothing.
template <int N> bool triangle_prepare(Corner a, Corner b, Corner c, int32_t* first_row, int32_t* end_row) {
    int64_t cross = (int64_t(a.x) - c.x) * (int64_t(b.y) - c.y) - (int64_t(b.x) - c.x) * (int64_t(a.y) - c.y);
    if (cross == 0) return false;
    if (c.y < a.y) std::swap(a, c);
    if (b.y < a.y) std::swap(a, b);
    const Corner& top = a;
    const Corner& bottom = (c.y >= b.y) ? c : b;
    const Corner& middle = (c.y >= b.y) ? b : c;
    int32_t last_row = std::min(fb_height, ROW_OFFSET_COUNT) - 1;
    if (bottom.y < 0 || top.y > last_row) return false;

    edge_walk<N>(long_edge, top, bottom, last_row);
    edge_walk<N>(short_edge, top, middle, last_row);
    edge_walk<N>(short_edge, middle, bottom, last_row);

    *first_row = std::clamp(top.y, 0, last_row);
    *end_row = std::clamp(bottom.y, 0, last_row);
    int32_t middle_row = std::clamp(middle.y, 0, last_row);
    const EdgeRow& long_middle = long_edge[middle_row];
    const EdgeRow& short_middle = short_edge[middle_row];
    int64_t width = int64_t(short_middle.x) - long_middle.x;
    for (int k = 0; k < N; k++) {
        // The middle vertex on the long edge leaves no width to divide by: the triangle has no
        // area there, and steps of 0 serve.
        span_steps[k] =
            width == 0 ? 0 : span_step(short_middle.attributes[k], long_middle.attributes[k], width);
    }
    return true;
}

// Row y's span: the left end (from the long-edge table when both ends are equal) and the pixel
// count up to the right end or the screen's border; the attributes start at the left end,
// advanced to x = 0 when that end lies left of the screen. False for an empty span.
template <int N>
inline bool row_span(int32_t y, int32_t screen_width, int32_t* left, int32_t* count, uint32_t* start) {
    const EdgeRow& long_row = long_edge[y];
    const EdgeRow& short_row = short_edge[y];
    bool short_left = short_row.x < long_row.x;
    const EdgeRow& from = short_left ? short_row : long_row;
    int32_t right = short_left ? long_row.x : short_row.x;
    int32_t x = from.x;
    for (int k = 0; k < N; k++) start[k] = uint32_t(from.attributes[k]);
    if (x < 0) {
        uint32_t skipped = 0u - uint32_t(x);
        for (int k = 0; k < N; k++) start[k] += uint32_t(span_steps[k]) * skipped;
        x = 0;
    }
    int32_t end = std::min(screen_width, right);
    *left = x;
    *count = end - x;
    return end > x;
}

void affine_span_narrow(uint32_t* out, int32_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                        const uint32_t* texture) {
    // Two pixels a turn: the second reads its coordinates one step on, so both fetches can start
    // together.
    uint32_t du2 = du * 2, dv2 = dv * 2;
    uint32_t u1 = u + du, v1 = v + dv;
    int32_t i = 0;
    for (; i + 1 < count; i += 2) {
        out[i] = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
        out[i + 1] = texture[((v1 >> 8) & 0xFF00) | ((u1 >> 16) & 0xFF)];
        u += du2;
        v += dv2;
        u1 += du2;
        v1 += dv2;
    }
    if (i < count) out[i] = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
}

// Four pixels a turn: the texel indices of four lanes at once, then a load a lane. A span's last
// four pixels take one more turn, over pixels of that turn already written with the same texels;
// spans under four pixels take the scalar loop.
void affine_span_lanes(uint32_t* out, int32_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                       const uint32_t* texture) {
    if (count < 4) return affine_span_narrow(out, count, u, v, du, dv, texture);
    const __m128i u_lanes = _mm_setr_epi32(0, int32_t(du), int32_t(du * 2), int32_t(du * 3));
    const __m128i v_lanes = _mm_setr_epi32(0, int32_t(dv), int32_t(dv * 2), int32_t(dv * 3));
    const __m128i du4 = _mm_set1_epi32(int32_t(du * 4)), dv4 = _mm_set1_epi32(int32_t(dv * 4));
    const __m128i row_mask = _mm_set1_epi32(0xFF00), column_mask = _mm_set1_epi32(0xFF);
    auto texels = [&](__m128i us, __m128i vs) {
        return simd_load_lanes_epi32(texture,
                                     _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vs, 8), row_mask),
                                                  _mm_and_si128(_mm_srli_epi32(us, 16), column_mask)));
    };
    __m128i us = _mm_add_epi32(_mm_set1_epi32(int32_t(u)), u_lanes);
    __m128i vs = _mm_add_epi32(_mm_set1_epi32(int32_t(v)), v_lanes);
    for (int32_t i = 0; i + 4 < count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), texels(us, vs));
        us = _mm_add_epi32(us, du4);
        vs = _mm_add_epi32(vs, dv4);
    }
    const uint32_t last = uint32_t(count - 4);
    us = _mm_add_epi32(_mm_set1_epi32(int32_t(u + du * last)), u_lanes);
    vs = _mm_add_epi32(_mm_set1_epi32(int32_t(v + dv * last)), v_lanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 4), texels(us, vs));
}

#if TVK_SIMD_WIDE
// Eight pixels a turn where the processor gathers: lane k stands k steps on. Most spans of a
// mesh are shorter than eight pixels, so they take one turn with no branch on their length.
// Lanes past the span's end read texels (every index is below 65536) but write nothing.
TVK_SIMD_TARGET("avx2")
void affine_span_wide(uint32_t* out, int32_t count, uint32_t u, uint32_t v, uint32_t du_step,
                      uint32_t dv_step, const uint32_t* texture) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i du = _mm256_set1_epi32(int32_t(du_step));
    __m256i dv = _mm256_set1_epi32(int32_t(dv_step));
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), _mm256_mullo_epi32(lane, du));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), _mm256_mullo_epi32(lane, dv));
    __m256i du8 = _mm256_slli_epi32(du, 3), dv8 = _mm256_slli_epi32(dv, 3);
    const __m256i row_mask = _mm256_set1_epi32(0xFF00), column_mask = _mm256_set1_epi32(0xFF);
    for (int32_t i = 0; i < count; i += 8) {
        __m256i index = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(vs, 8), row_mask),
                                        _mm256_and_si256(_mm256_srli_epi32(us, 16), column_mask));
        __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), index, 4);
        __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lane);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), inside, texels);
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
    }
}
#endif

// Wide where the processor gathers in hardware, four lanes where lane loads pay, chosen once at
// start-up.
SpanRoutine span_choice = simd_has_gather()           ? SpanRoutine::wide
                          : simd_prefers_lane_loads() ? SpanRoutine::lanes
                                                      : SpanRoutine::narrow;

} // namespace

bool span_routine_force(SpanRoutine routine) {
    // Through SIMDe the wide routine runs on any processor, exactly if slowly.
    const bool wide_runs = TVK_SIMD_WIDE && (!TVK_SIMD_NATIVE || simd_has_gather());
    if (routine == SpanRoutine::wide && !wide_runs) return false;
    span_choice = routine;
    return true;
}

SpanRoutine span_routine() {
    return span_choice;
}

namespace {

inline void affine_span(uint32_t* out, int32_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                        const uint32_t* texture) {
#if TVK_SIMD_WIDE
    if (span_choice == SpanRoutine::wide) return affine_span_wide(out, count, u, v, du, dv, texture);
#endif
    if (span_choice == SpanRoutine::lanes) return affine_span_lanes(out, count, u, v, du, dv, texture);
    affine_span_narrow(out, count, u, v, du, dv, texture);
}

} // namespace

void texture_span(int32_t first, int32_t count, int32_t u, int32_t v, int32_t du, int32_t dv,
                  const uint32_t* texture, uint32_t* pixels) {
    affine_span(pixels + first, count, uint32_t(u), uint32_t(v), uint32_t(du), uint32_t(dv), texture);
}

namespace {

// The lit span: the Light map at (s, t) picks a Highlight row that lifts each channel of the texel.
// Both lookups wrap at 256 like the affine mapper's texel coordinates.
inline void lit_span(uint32_t* out, int32_t count, const uint32_t* start, const uint32_t* texture) {
    uint32_t u = start[0], v = start[1], s = start[2], t = start[3];
    uint32_t du = uint32_t(span_steps[0]);
    uint32_t dv = uint32_t(span_steps[1]);
    uint32_t ds = uint32_t(span_steps[2]);
    uint32_t dt = uint32_t(span_steps[3]);
    const uint8_t* lights = light_map;
    for (int32_t i = 0; i < count; i++) {
        uint32_t level = lights[((t >> 8) & 0xFF00) | ((s >> 16) & 0xFF)];
        uint32_t texel = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
        const uint8_t* lift = highlight_table + level * 256;
        out[i] = uint32_t(lift[texel & 0xFF]) | uint32_t(lift[(texel >> 8) & 0xFF]) << 8 |
                 uint32_t(lift[(texel >> 16) & 0xFF]) << 16;
        u += du;
        v += dv;
        s += ds;
        t += dt;
    }
}

} // namespace

void affine_triangle(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc, int32_t ua,
                     int32_t va, int32_t ub, int32_t vb, int32_t uc, int32_t vc, const uint32_t* texture,
                     uint32_t* pixels) {
    int32_t first_row, end_row;
    if (!triangle_prepare<2>(Corner{xa, ya, {ua, va, 0, 0}}, Corner{xb, yb, {ub, vb, 0, 0}},
                             Corner{xc, yc, {uc, vc, 0, 0}}, &first_row, &end_row))
        return;
    int32_t screen_width = fb_width;
    for (int32_t y = first_row; y <= end_row; y++) {
        int32_t left, count;
        uint32_t start[2];
        if (row_span<2>(y, screen_width, &left, &count, start))
            affine_span(pixels + row_offset[y] + left, count, start[0], start[1], uint32_t(span_steps[0]),
                        uint32_t(span_steps[1]), texture);
    }
}

void lit_triangle(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc, int32_t ua,
                  int32_t va, int32_t ub, int32_t vb, int32_t uc, int32_t vc, int32_t sa, int32_t ta,
                  int32_t sb, int32_t tb, int32_t sc, int32_t tc, const uint32_t* texture, uint32_t* pixels) {
    if (!engine_tables_ready()) engine_tables_init();
    int32_t first_row, end_row;
    if (!triangle_prepare<4>(Corner{xa, ya, {ua, va, sa, ta}}, Corner{xb, yb, {ub, vb, sb, tb}},
                             Corner{xc, yc, {uc, vc, sc, tc}}, &first_row, &end_row))
        return;
    int32_t screen_width = fb_width;
    for (int32_t y = first_row; y <= end_row; y++) {
        int32_t left, count;
        uint32_t start[4];
        if (row_span<4>(y, screen_width, &left, &count, start))
            lit_span(pixels + row_offset[y] + left, count, start, texture);
    }
}

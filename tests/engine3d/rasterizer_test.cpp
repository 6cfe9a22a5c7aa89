// Rows, spans and clipping of the two triangle mappers, texel wrapping, and the lit mapper's
// light levels.
#include "engine_test_util.h"

#include "player/engine3d/engine_tables.h"
#include "player/engine3d/rasterizer.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

constexpr uint32_t UNTOUCHED = 0xDEADBEEF;
constexpr int32_t GUARD = 4096;

struct Tri {
    int32_t x[3], y[3], u[3], v[3];
};

class Rasterizer : public testing::Test {
  protected:
    std::vector<uint32_t> texture = coordinate_texture();
    // The Framebuffer with guard pixels on both sides that nothing may touch.
    std::vector<uint32_t> memory = std::vector<uint32_t>(320 * 200 + 2 * GUARD, UNTOUCHED);
    uint32_t* pixels = memory.data() + GUARD;

    void SetUp() override {
        screen_set(320, 200);
        engine_tables_init();
    }
    void TearDown() override {
        for (int32_t i = 0; i < GUARD; i++) {
            ASSERT_EQ(memory[i], UNTOUCHED) << "written before the Framebuffer";
            ASSERT_EQ(memory[memory.size() - 1 - i], UNTOUCHED) << "written after the Framebuffer";
        }
    }
    void draw(const Tri& t) {
        affine_triangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], t.u[0], t.v[0], t.u[1], t.v[1],
                        t.u[2], t.v[2], texture.data(), pixels);
    }
    uint32_t at(int32_t x, int32_t y) const { return pixels[y * 320 + x]; }
    int32_t written() const {
        return int32_t(std::count_if(pixels, pixels + 64000, [](uint32_t p) { return p != UNTOUCHED; }));
    }
    static uint32_t texel(int32_t u, int32_t v) { return uint32_t((v & 255) << 8 | (u & 255)); }
};

// A vertex for the reference below: position, then u, v, s, t in whole texel units.
struct BookCorner {
    int64_t x, y, a[4];
};

// The rasterizer's rules applied row by row in plain 64-bit arithmetic, each value worked out from
// its edge's start rather than stepped: an edge's x and attributes in 16.16 with the step truncated
// toward zero, x floored; rows from the top vertex to the bottom one inclusive; the short edge's
// middle row from the lower half; each span from the left end (the long edge on a tie) up to but
// not including the right end, its per-pixel steps measured across the middle row; texel and
// light coordinates wrapping at 256. lit picks the lit mapper.
void triangle_by_the_book(BookCorner c[3], bool lit, const uint32_t* texture, uint32_t* frame) {
    if ((c[0].x - c[2].x) * (c[1].y - c[2].y) == (c[1].x - c[2].x) * (c[0].y - c[2].y)) return;
    std::stable_sort(c, c + 3, [](const BookCorner& p, const BookCorner& q) { return p.y < q.y; });
    const BookCorner &top = c[0], &middle = c[1], &bottom = c[2];
    if (bottom.y < 0 || top.y > 199) return;
    struct At {
        int64_t x;
        uint32_t a[4];
    };
    auto edge_at = [](const BookCorner& from, const BookCorner& to, int64_t y) {
        const int64_t height = to.y - from.y, rows = y - from.y;
        At at{(from.x * 65536 + (to.x - from.x) * 65536 / height * rows) >> 16, {}};
        for (int k = 0; k < 4; k++)
            at.a[k] = uint32_t(from.a[k] * 65536 + (to.a[k] - from.a[k]) * 65536 / height * rows);
        return at;
    };
    auto short_at = [&](int64_t y) {
        return y >= middle.y && bottom.y != middle.y ? edge_at(middle, bottom, y) : edge_at(top, middle, y);
    };
    const int64_t middle_row = std::clamp<int64_t>(middle.y, 0, 199);
    const At long_middle = edge_at(top, bottom, middle_row), short_middle = short_at(middle_row);
    const int64_t width = short_middle.x - long_middle.x;
    uint32_t step[4];
    for (int k = 0; k < 4; k++)
        step[k] = width == 0 ? 0 : uint32_t(int64_t(int32_t(short_middle.a[k] - long_middle.a[k])) / width);
    for (int64_t y = std::max<int64_t>(top.y, 0); y <= std::min<int64_t>(bottom.y, 199); y++) {
        const At long_edge = edge_at(top, bottom, y), short_edge = short_at(y);
        const At& left = short_edge.x < long_edge.x ? short_edge : long_edge;
        const int64_t right = std::min<int64_t>(std::max(short_edge.x, long_edge.x), 320);
        for (int64_t x = std::max<int64_t>(left.x, 0); x < right; x++) {
            uint32_t at[4];
            for (int k = 0; k < 4; k++) at[k] = left.a[k] + step[k] * uint32_t(x - left.x);
            auto texel_index = [](uint32_t u, uint32_t v) { return (v >> 16 & 255) << 8 | (u >> 16 & 255); };
            uint32_t pixel = texture[texel_index(at[0], at[1])];
            if (lit) {
                const uint8_t* lift = highlight_table + 256 * light_map[texel_index(at[2], at[3])];
                pixel = uint32_t(lift[pixel & 255]) | uint32_t(lift[pixel >> 8 & 255]) << 8 |
                        uint32_t(lift[pixel >> 16 & 255]) << 16;
            }
            frame[y * 320 + x] = pixel;
        }
    }
}
} // namespace

TEST_F(Rasterizer, TenByTenTriangleCoversItsRowsAndShowsTheMatchingTexels) {
    draw({{0, 10, 0}, {0, 0, 10}, {0, 10, 0}, {0, 0, 10}});
    for (int32_t y = 0; y < 200; y++)
        for (int32_t x = 0; x < 320; x++) {
            // Row y covers x 0 .. 9 - y: the right end is excluded, so row 10 is empty.
            uint32_t expected = (y <= 10 && x < 10 - y) ? texel(x, y) : UNTOUCHED;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
}

TEST_F(Rasterizer, EveryVertexOrderDrawsTheSamePixels) {
    const Tri base = {{30, 90, 50}, {-7, 40, 120}, {3, 200, 90}, {250, 20, 130}};
    draw(base);
    std::vector<uint32_t> first(pixels, pixels + 64000);
    EXPECT_GT(written(), 1000);
    std::array<int, 3> order = {0, 1, 2};
    while (std::next_permutation(order.begin(), order.end())) {
        std::fill(pixels, pixels + 64000, UNTOUCHED);
        Tri t;
        for (int k = 0; k < 3; k++) {
            t.x[k] = base.x[order[k]], t.y[k] = base.y[order[k]];
            t.u[k] = base.u[order[k]], t.v[k] = base.v[order[k]];
        }
        draw(t);
        ASSERT_TRUE(std::equal(first.begin(), first.end(), pixels))
            << "order " << order[0] << order[1] << order[2];
    }
}

TEST_F(Rasterizer, ClippingAdvancesTheEdgesAndSpans) {
    // Top row -5: drawing starts at row 0 with the edges five rows on.
    draw({{0, 20, 0}, {-5, -5, 15}, {0, 20, 0}, {0, 0, 20}});
    EXPECT_EQ(at(0, 0), texel(0, 5));
    EXPECT_EQ(at(14, 0), texel(14, 5));
    EXPECT_EQ(at(15, 0), UNTOUCHED);
    EXPECT_EQ(at(0, 15), UNTOUCHED);
    std::fill(pixels, pixels + 64000, UNTOUCHED);

    // Left end -3: the row starts at x = 0 with u three steps on.
    draw({{-3, 7, -3}, {50, 50, 60}, {0, 10, 0}, {0, 0, 10}});
    EXPECT_EQ(at(0, 50), texel(3, 0));
    EXPECT_EQ(at(6, 50), texel(9, 0));
    EXPECT_EQ(at(7, 50), UNTOUCHED);
    EXPECT_EQ(at(0, 55), texel(3, 5));
    std::fill(pixels, pixels + 64000, UNTOUCHED);

    // A span past the right border stops at x = 319.
    draw({{310, 330, 310}, {0, 0, 20}, {0, 20, 0}, {0, 0, 20}});
    EXPECT_EQ(at(319, 0), texel(9, 0));
    EXPECT_EQ(at(0, 1), UNTOUCHED);
    // Rows 0 to 10 are cut to 10 pixels, rows 11 to 19 hold 9 down to 1.
    EXPECT_EQ(written(), 10 * 11 + 45);
    std::fill(pixels, pixels + 64000, UNTOUCHED);

    // The bottom row is 199.
    draw({{0, 10, 0}, {195, 195, 230}, {0, 10, 0}, {0, 0, 35}});
    EXPECT_EQ(at(0, 199), texel(0, 4));
    // The right edge steps by -10/35 pixel a row: rows 195 to 199 hold 10, 9, 9, 9 and 8 pixels.
    EXPECT_EQ(written(), 10 + 9 + 9 + 9 + 8);
    EXPECT_EQ(at(8, 199), UNTOUCHED);
}

TEST_F(Rasterizer, TexelCoordinatesWrapEvery256) {
    draw({{0, 10, 0}, {0, 0, 10}, {250, 260, 250}, {0, 0, 10}});
    const int32_t columns[] = {250, 251, 252, 253, 254, 255, 0, 1, 2, 3};
    for (int32_t x = 0; x < 10; x++) EXPECT_EQ(at(x, 0), texel(columns[x], 0)) << x;
    std::fill(pixels, pixels + 64000, UNTOUCHED);
    draw({{0, 10, 0}, {0, 0, 10}, {-2, 8, -2}, {-1, -1, 9}});
    EXPECT_EQ(at(0, 0), texel(254, 255));
    EXPECT_EQ(at(2, 0), texel(0, 255));
}

TEST_F(Rasterizer, TrianglesWithoutAreaOrOffTheScreenDrawNothing) {
    const Tri nothing[] = {
        {{0, 50, 100}, {20, 20, 20}, {0, 0, 0}, {0, 0, 0}},  // one row
        {{0, 1, 2}, {0, 3, 6}, {0, 0, 0}, {0, 0, 0}},        // collinear
        {{5, 5, 5}, {0, 10, 30}, {0, 0, 0}, {0, 0, 0}},      // one column
        {{0, 10, 0}, {200, 200, 250}, {0, 0, 0}, {0, 0, 0}}, // below the screen
        {{0, 10, 0}, {-30, -30, -1}, {0, 0, 0}, {0, 0, 0}},  // above the screen
        {{-50, -20, -50}, {0, 0, 30}, {0, 0, 0}, {0, 0, 0}}, // left of the screen
        {{320, 400, 320}, {0, 0, 30}, {0, 0, 0}, {0, 0, 0}}, // right of the screen
    };
    for (const Tri& t : nothing) {
        draw(t);
        lit_triangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     texture.data(), pixels);
        ASSERT_EQ(written(), 0) << t.x[0] << "," << t.y[0] << " " << t.x[1] << "," << t.y[1] << " " << t.x[2]
                                << "," << t.y[2];
    }
}

TEST_F(Rasterizer, FarOffVerticesClipWithoutOverflow) {
    const int32_t far = 1 << 30;
    draw({{-far, far, 0}, {-far, -far, far}, {0, 255, 0}, {0, 0, 255}});
    lit_triangle(-far, far, far, far, 160, -far, 0, 0, 9, 9, 3, 3, 128, 128, 128, 128, 128, 128,
                 texture.data(), pixels);
    EXPECT_EQ(written(), 64000);
}

// Steep edges whose end points lie within 16 bits but whose 16.16 walk does not: the rows between
// still land where the edge crosses them.
TEST_F(Rasterizer, SteepEdgesFarOffTheScreenKeepTheirRows) {
    struct Case {
        Tri tri;
        int32_t full_row; // the one row the triangle covers across the whole screen
    };
    const Case cases[] = {
        {{{0, 20000, 0}, {0, 1, 2}, {0, 0, 0}, {0, 0, 0}}, 1},
        {{{-20000, 20000, -20000}, {0, 1, 2}, {0, 0, 0}, {0, 0, 0}}, 1},
        {{{20000, -20000, 20000}, {5, 6, 7}, {0, 0, 0}, {0, 0, 0}}, 6},
        {{{-32767, 32767, -32767}, {198, 199, 200}, {0, 0, 0}, {0, 0, 0}}, 199},
    };
    for (const Case& c : cases) {
        std::fill(pixels, pixels + 64000, UNTOUCHED);
        draw(c.tri);
        for (int32_t x = 0; x < 320; x++) ASSERT_NE(at(x, c.full_row), UNTOUCHED) << x;
        ASSERT_EQ(written(), 320) << c.tri.x[0] << " " << c.tri.x[1] << " " << c.tri.x[2];
        lit_triangle(c.tri.x[0], c.tri.y[0], c.tri.x[1], c.tri.y[1], c.tri.x[2], c.tri.y[2], 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, texture.data(), pixels);
        ASSERT_EQ(written(), 320);
    }
}

// Random triangles around the screen whose walks fit 32 bits, half of them lit, draw exactly the
// pixels of the rules worked out by the book; the hash, taken from the stepping in 32 bits that
// always drew them, keeps that drawing unchanged as well.
TEST_F(Rasterizer, TrianglesWithinRangeDrawAsBefore) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> across(-700, 1000), down(-400, 600), texel_at(-600, 600);
    uint64_t hash = 1469598103934665603ull;
    std::vector<uint32_t> expected(64000);
    int32_t differing_triangles = 0;
    for (int i = 0; i < 3000; i++) {
        std::fill(pixels, pixels + 64000, UNTOUCHED);
        std::fill(expected.begin(), expected.end(), UNTOUCHED);
        Tri t;
        for (int k = 0; k < 3; k++) t.x[k] = across(random), t.y[k] = down(random);
        for (int k = 0; k < 3; k++) t.u[k] = texel_at(random), t.v[k] = texel_at(random);
        const int32_t s[3] = {t.v[0] & 255, t.u[2] & 255, t.u[0] & 255};
        const int32_t tl[3] = {t.u[1] & 255, t.v[1] & 255, t.v[2] & 255};
        const bool lit = i % 2 == 0;
        if (lit)
            lit_triangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], t.u[0], t.v[0], t.u[1], t.v[1],
                         t.u[2], t.v[2], s[0], tl[0], s[1], tl[1], s[2], tl[2], texture.data(), pixels);
        else
            draw(t);
        BookCorner corners[3];
        for (int k = 0; k < 3; k++) corners[k] = {t.x[k], t.y[k], {t.u[k], t.v[k], s[k], tl[k]}};
        triangle_by_the_book(corners, lit, texture.data(), expected.data());
        differing_triangles += !std::equal(expected.begin(), expected.end(), pixels);
        for (int32_t p = 0; p < 64000; p++) hash = (hash ^ pixels[p]) * 1099511628211ull;
    }
    EXPECT_EQ(differing_triangles, 0);
    EXPECT_EQ(hash, 8159406869039281165ull);
}

TEST_F(Rasterizer, LitMapperLevels) {
    // Texels with a top byte, which the lit mapper clears.
    for (uint32_t& t : texture) t |= 0xFF000000u | 0x00400000u;
    // Light-map pair (0, 0): level 0 reproduces the texel.
    lit_triangle(0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 0, 0, 0, 0, texture.data(), pixels);
    EXPECT_EQ(at(3, 2), (texel(3, 2) | 0x00400000u));
    EXPECT_EQ(at(9, 0), (texel(9, 0) | 0x00400000u));
    // Pair (128, 128): level 255 lifts every channel to 251 or more.
    lit_triangle(0, 20, 10, 20, 0, 30, 0, 0, 10, 0, 0, 10, 128, 128, 128, 128, 128, 128, texture.data(),
                 pixels);
    for (int32_t x = 0; x < 10; x++) {
        uint32_t p = at(x, 20);
        EXPECT_EQ(p >> 24, 0u);
        EXPECT_GE(p & 255, 251u);
        EXPECT_GE((p >> 8) & 255, 251u);
        EXPECT_GE((p >> 16) & 255, 251u);
    }
    // A level between: the Highlight row of that level, channel by channel.
    lit_triangle(0, 40, 10, 40, 0, 50, 0, 0, 10, 0, 0, 10, 128, 64, 128, 64, 128, 64, texture.data(), pixels);
    uint32_t source = texture[2 * 256 + 5];
    int32_t level = light_map[64 * 256 + 128];
    uint32_t expected = uint32_t(highlight_table[level * 256 + (source & 255)]) |
                        uint32_t(highlight_table[level * 256 + ((source >> 8) & 255)]) << 8 |
                        uint32_t(highlight_table[level * 256 + ((source >> 16) & 255)]) << 16;
    EXPECT_EQ(at(5, 42), expected);
    EXPECT_NE(expected, source & 0xFFFFFF);
}

TEST_F(Rasterizer, LitMapperWrapsTexelsAsTheAffineOneDoes) {
    lit_triangle(0, 0, 10, 0, 0, 10, 250, -1, 260, -1, 250, 9, 0, 0, 0, 0, 0, 0, texture.data(), pixels);
    EXPECT_EQ(at(0, 0), texel(250, 255));
    EXPECT_EQ(at(7, 0), texel(1, 255));
    EXPECT_EQ(at(7, 1), texel(1, 0));
}

namespace {

// Each span routine in turn, the start-up choice put back afterwards.
class Spans : public testing::TestWithParam<SpanRoutine> {
  protected:
    SpanRoutine chosen = span_routine();
    void TearDown() override { ASSERT_TRUE(span_routine_force(chosen)); }
};

} // namespace

// Lengths 0-17 cover a partial, a whole and a second turn of each routine, odd and even, and every
// start wraps its coordinates within the span (forward, backward, by fractions, across 2^32).
TEST_P(Spans, EveryLengthFromZeroToSeventeenShowsTheWrappedTexelsAndNothingMore) {
    if (!span_routine_force(GetParam())) GTEST_SKIP() << "this processor cannot run the wide span routine";
    const std::vector<uint32_t> texture = coordinate_texture();
    struct Start {
        uint32_t u, v, du, dv;
    };
    const Start starts[] = {
        {250u << 16, 3u << 16, 1u << 16, 0},
        {2u << 16, 254u << 16 | 0x8000, uint32_t(-(1 << 16)), 0x18000},
        {0xFFF88000u, 0x0000C000u, 0x9000, uint32_t(-0x25000)},
        {0x7FFF0000u, 0xFFFF0000u, 0x00130000u, 0x01010000u},
    };
    constexpr int32_t FIRST = 8;
    for (const Start& s : starts)
        for (int32_t length = 0; length <= 17; length++) {
            std::vector<uint32_t> out(FIRST + 17 + 8, UNTOUCHED);
            texture_span(FIRST, length, int32_t(s.u), int32_t(s.v), int32_t(s.du), int32_t(s.dv),
                         texture.data(), out.data());
            for (int32_t i = 0; i < int32_t(out.size()); i++) {
                const uint32_t u = s.u + uint32_t(i - FIRST) * s.du, v = s.v + uint32_t(i - FIRST) * s.dv;
                const bool inside = i >= FIRST && i < FIRST + length;
                EXPECT_EQ(out[i], inside ? (v >> 16 & 255) << 8 | (u >> 16 & 255) : UNTOUCHED)
                    << "start " << s.u << "," << s.v << " length " << length << " pixel " << i - FIRST;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Rasterizer, Spans,
                         testing::Values(SpanRoutine::narrow, SpanRoutine::lanes, SpanRoutine::wide),
                         [](const testing::TestParamInfo<SpanRoutine>& info) {
                             return info.param == SpanRoutine::narrow  ? "Narrow"
                                    : info.param == SpanRoutine::lanes ? "Lanes"
                                                                       : "Wide";
                         });

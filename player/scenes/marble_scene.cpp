// The marble scene: a tumbling textured sphere, smeared outward from the centre by the radial
// streak, whose strength doubles on the marked rows of the music.
#include "player/scenes/marble_scene.h"

#include "platform/simd.h"
#include "player/engine3d/camera.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"
#include "player/resources/texture.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/runtime/tables.h"
#include "player/scenes/scene_rows.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t W = SHOW_WIDTH, H = SHOW_HEIGHT;
constexpr double STREAK_SCALE = 0.023873;
constexpr int32_t CENTRE_LIMIT = 1 << 20;

Scene* marble;
int32_t beat_time;

// Displacements toward the centre in 1/256 pixel, refilled by every radial_streak.
int32_t streak_columns[W];
int32_t streak_rows[H];
// Per column: the tap columns at the whole displacement and one further toward the centre,
// kept inside the frame, and the fraction of the further one.
struct ColumnTaps {
    int32_t near, far;
    uint32_t weights; // 256 - fraction in the low half, fraction in the high half
};
ColumnTaps column_taps[W];

int32_t clamp_to(int32_t value, int32_t limit) {
    return value < 0 ? 0 : value >= limit ? limit - 1 : value;
}

// |d| * scale * 256 truncated, kept to a range whose tap arithmetic cannot overflow.
int32_t displacement_of(int32_t d, float scale) {
    const float value = float(std::abs(d)) * scale * 256.0f;
    if (std::isnan(value)) return 0;
    if (value > 1.0e8f) return 100000000;
    if (value < -1.0e8f) return -100000000;
    return int32_t(value);
}

// Updates columns from..to (step +1 or -1) of row y; hy is the row step toward the centre.
// A pixel's channels go through in 16-bit lanes: across first (tap and its neighbour nearer the
// centre, weighted by the column fraction), then down, where each across sum h = 256 H + L is
// weighted as its two bytes, so that every product fits the lanes and the sum stays exact.
void streak_row(uint32_t* pixels, int32_t y, int32_t from, int32_t to, int32_t step, int32_t hy) {
    const int32_t iy = streak_rows[y] >> 8;
    const int32_t fy = streak_rows[y] & 255;
    const uint32_t* near_row = pixels + clamp_to(y + hy * iy, H) * W;
    const uint32_t* far_row = pixels + clamp_to(y + hy * (iy + 1), H) * W;
    uint32_t* out = pixels + y * W;
    const __m128i zero = _mm_setzero_si128();
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    const __m128i down = _mm_set1_epi32((fy << 16) | (256 - fy));
    for (int32_t x = from; x != to + step; x += step) {
        const ColumnTaps taps = column_taps[x];
        const __m128i across = _mm_set1_epi32(int32_t(taps.weights));
        const __m128i near_pair =
            _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(near_row[taps.near])),
                                                _mm_cvtsi32_si128(int32_t(near_row[taps.far]))),
                              zero);
        const __m128i far_pair =
            _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(far_row[taps.near])),
                                                _mm_cvtsi32_si128(int32_t(far_row[taps.far]))),
                              zero);
        const __m128i sums = _mm_or_si128(_mm_madd_epi16(near_pair, across),
                                          _mm_slli_epi32(_mm_madd_epi16(far_pair, across), 16));
        const __m128i high = _mm_madd_epi16(_mm_srli_epi16(sums, 8), down);
        const __m128i low = _mm_madd_epi16(_mm_and_si128(sums, low_bytes), down);
        const __m128i sample = _mm_srli_epi32(_mm_add_epi32(high, _mm_srli_epi32(low, 8)), 8);
        // The mix with the old value fits 16-bit lanes: at most 255 + 15 * 255.
        const __m128i sample16 = _mm_packs_epi32(sample, sample);
        const __m128i old = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(out[x])), zero);
        const __m128i mixed =
            _mm_srli_epi16(_mm_add_epi16(old, _mm_sub_epi16(_mm_slli_epi16(sample16, 4), sample16)), 4);
        out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed))) & 0xFFFFFF;
    }
}

void marble_beat(const int32_t* beats) {
    if (beats[music_row & 63] != 0) beat_time = show_clock();
}

void marble_render(uint32_t* pixels, const int32_t* beats) {
    const int32_t t1 = show_clock();
    const int32_t t2 = show_clock();
    const int32_t t3 = show_clock();
    const int32_t t4 = show_clock();
    const int32_t t5 = show_clock();
    const int32_t t6 = show_clock();
    object_set_rotation(marble->objects[0], float(50.0 * std::sin(0.0001 * t5) + 0.01 * t6),
                        float(38.0 * std::cos(0.00007 * t3) + 0.00887 * t4),
                        float(30.0 * std::sin(0.0000881 * t1) + 0.00967 * t2));
    fill_pixels(pixels, 0);
    scene_render(marble, pixels);

    marble_beat(beats);
    const int32_t since = int32_t(uint32_t(show_clock()) - uint32_t(beat_time));
    double factor = 2.0 - 0.001 * since;
    if (factor < 1.0) factor = 1.0;
    const float scale = float(factor * STREAK_SCALE);
    radial_streak(pixels, 160, 100, scale, scale);
}

} // namespace

void marble_scene_init() {
    const uint32_t* marble_texture = texture_load_sized("marb2.jpg", 256, 256);
    marble = static_cast<Scene*>(engine_calloc(1, sizeof(Scene)));
    scene_init(marble);
    scene_add_sphere(marble, 20, 150.0f, 1, marble_texture);
    beat_time = 0;
}

void marble_scene_render_a(uint32_t* pixels) {
    marble_render(pixels, marble_beats_a);
}

void marble_scene_render_b(uint32_t* pixels) {
    marble_render(pixels, marble_beats_b);
}

void marble_scene_skip_a() {
    marble_beat(marble_beats_a);
}

void marble_scene_skip_b() {
    marble_beat(marble_beats_b);
}

const Scene* marble_scene_scene() {
    return marble;
}

const int32_t* radial_streak_columns() {
    return streak_columns;
}

const int32_t* radial_streak_rows() {
    return streak_rows;
}

void radial_streak(uint32_t* pixels, int32_t cx, int32_t cy, float sx, float sy) {
    // Far-off centres act alike; bounding them keeps the distances below overflow.
    cx = cx < -CENTRE_LIMIT ? -CENTRE_LIMIT : cx > CENTRE_LIMIT ? CENTRE_LIMIT : cx;
    cy = cy < -CENTRE_LIMIT ? -CENTRE_LIMIT : cy > CENTRE_LIMIT ? CENTRE_LIMIT : cy;
    for (int32_t y = 0; y < H; y++) streak_rows[y] = displacement_of(y - cy, sy);
    for (int32_t x = 0; x < W; x++) {
        streak_columns[x] = displacement_of(x - cx, sx);
        const int32_t ix = streak_columns[x] >> 8;
        const int32_t hx = x >= cx ? -1 : 1;
        column_taps[x] = {clamp_to(x + hx * ix, W), clamp_to(x + hx * (ix + 1), W),
                          (uint32_t(streak_columns[x] & 255) << 16) |
                              (256 - uint32_t(streak_columns[x] & 255))};
    }
    // Four sweeps outward from the centre, so that every weighted tap nearer the centre is
    // already smeared. A centre off the frame starts its sweeps at the nearest edge.
    const int32_t right = cx < 0 ? 0 : cx;
    const int32_t left = cx > W ? W - 1 : cx - 1;
    const int32_t below = cy < 0 ? 0 : cy;
    const int32_t above = cy > H ? H - 1 : cy - 1;
    if (right < W) {
        for (int32_t y = below; y < H; y++) streak_row(pixels, y, right, W - 1, 1, -1);
        for (int32_t y = above; y >= 0; y--) streak_row(pixels, y, right, W - 1, 1, 1);
    }
    if (left >= 0) {
        for (int32_t y = cy < H ? cy : H - 1; y >= 0; y--) streak_row(pixels, y, left, 0, -1, 1);
        for (int32_t y = cy + 1 > 0 ? cy + 1 : 0; y < H; y++) streak_row(pixels, y, left, 0, -1, -1);
    }
}

// The zoom fade: 8.8 fixed-point source coordinates per row and column, four taps per pixel.
#include "player/scenes/zoom_fade.h"

#include "platform/simd.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/scenes/still_picture.h"

#include <new>

namespace {

constexpr int32_t W = SHOW_WIDTH, H = SHOW_HEIGHT;

// The zoom fade's tables, and the intro's zoom drawn with them.
struct ZoomRun {
    // The source coordinate of each screen column and row, in 1/256 pixel.
    int32_t* column_table;
    int32_t* row_table;
    // A source row blended horizontally for every screen column: four 16-bit lanes a pixel (blue,
    // green, red, 0), each P(i) * (256 - fx) + P(i + 1) * fx, at most 65280. Two rows are kept, since
    // neighbouring screen rows read the same source rows while the picture is enlarged.
    uint16_t* blended_rows[2];
    int32_t blended_source_row[2];
    // The horizontal weights of each screen column: (256 - fx) four times, then fx four times.
    uint16_t* column_weights;
    // The clock the intro's cycles count from, the factors of its latest frames, and the finishing
    // stretch's start and verdict.
    int32_t start;
    float last, previous;
    int32_t finish_start;
    bool cycle_over;
};
ZoomRun zoom;

// A source coordinate in 1/256 pixel, kept where its tap and the next one lie in the picture.
int32_t coordinate(double value, int32_t size) {
    const double last = double((size - 1) * 256 - 1);
    if (!(value >= 0.0)) return 0; // below 0, or not a number
    return value > last ? int32_t(last) : int32_t(value);
}

void row_blend(const uint32_t* row, uint16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    for (int32_t x = 0; x < W; ++x) {
        const __m128i taps =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (zoom.column_table[x] >> 8)));
        const __m128i weights = _mm_load_si128(reinterpret_cast<const __m128i*>(zoom.column_weights + 8 * x));
        const __m128i products = _mm_mullo_epi16(_mm_unpacklo_epi8(taps, zero), weights);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_add_epi16(products, _mm_srli_si128(products, 8)));
    }
}

const uint16_t* blended_row(const uint32_t* source, int32_t source_row, int32_t keep) {
    for (int32_t slot = 0; slot < 2; ++slot)
        if (zoom.blended_source_row[slot] == source_row) return zoom.blended_rows[slot];
    const int32_t slot = zoom.blended_source_row[0] == keep ? 1 : 0;
    row_blend(source + source_row * W, zoom.blended_rows[slot]);
    zoom.blended_source_row[slot] = source_row;
    return zoom.blended_rows[slot];
}

} // namespace

void zoom_fade_init() {
    zoom.column_table = new int32_t[W];
    zoom.row_table = new int32_t[H];
    // Aligned for the 16-byte loads.
    for (uint16_t*& row : zoom.blended_rows)
        row = static_cast<uint16_t*>(::operator new(W * 4 * sizeof(uint16_t), std::align_val_t(16)));
    zoom.column_weights =
        static_cast<uint16_t*>(::operator new(W * 8 * sizeof(uint16_t), std::align_val_t(16)));
}

// The four-tap sum (P00(256-fx)(256-fy) + P10 fx(256-fy) + P01(256-fx)fy + P11 fx fy) >> 16 is done
// as a horizontal blend of each source row, then a vertical one: the same integers in another order.
// The vertical sum needs 32 bits, of which the high half is kept.
void zoom_fade_render(uint32_t* pixels, const uint32_t* source, float factor) {
    const double f = factor;
    for (int32_t y = 0; y < H; ++y) zoom.row_table[y] = coordinate((100.0 - 100.0 * f + f * y) * 256.0, H);
    for (int32_t x = 0; x < W; ++x) {
        const int32_t c = coordinate((160.0 - 160.0 * f + f * x) * 256.0, W);
        zoom.column_table[x] = c;
        for (int32_t k = 0; k < 4; ++k) {
            zoom.column_weights[8 * x + k] = uint16_t(256 - (c & 255));
            zoom.column_weights[8 * x + 4 + k] = uint16_t(c & 255);
        }
    }
    zoom.blended_source_row[0] = zoom.blended_source_row[1] = -1;

    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (int32_t y = 0; y < H; ++y) {
        const int32_t b = zoom.row_table[y], r = b >> 8;
        const uint16_t* top = blended_row(source, r, r + 1);
        const uint16_t* bottom = blended_row(source, r + 1, r);
        const __m128i gy = _mm_set1_epi16(int16_t(256 - (b & 255))), fy = _mm_set1_epi16(int16_t(b & 255));
        uint32_t* out = pixels + y * W;
        for (int32_t x = 0; x < W; x += 4) {
            __m128i result[2];
            for (int32_t half = 0; half < 2; ++half) {
                const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(top + 4 * x + 8 * half));
                const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(bottom + 4 * x + 8 * half));
                result[half] = simd_mul_sum_high_epu16(t, gy, u, fy);
            }
            const __m128i packed = _mm_packus_epi16(result[0], result[1]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(packed, colour));
        }
    }
}

// The factor falls from 0.99975 to 0 in steps of 0.00025 over each second (4000 counts).
float zoom_fade_factor(int32_t clock, int32_t start) {
    int32_t cycle = int32_t(uint32_t(clock) - uint32_t(start)) % 4000;
    if (cycle < 0) cycle += 4000;
    return float((3999 - cycle) * 0.00025);
}

void zoom_fade_layers_init() {
    still_picture_init();
    zoom_fade_init();
}

void zoom_fade_start() {
    zoom.start = show_clock();
}

void zoom_fade_skip() {
    zoom.last = zoom_fade_factor(show_clock(), zoom.start);
}

void zoom_fade_draw(uint32_t* pixels) {
    zoom_fade_skip();
    zoom_fade_render(pixels, still_picture_intro(), zoom.last);
}

void zoom_finish_begin() {
    zoom.finish_start = show_clock();
    zoom.previous = zoom.last;
}

// Draws while the factor keeps falling; the frame where it jumps back up (above the last factor of
// the zoom's own stretch, or above the frame before) is shown unchanged and ends the stretch. When
// the zoom's last frame fell on the cycle's first count, its factor is the largest there is, and
// only the jump above the frame before can end it; at a frame rate so low that the factor never
// changes between frames, a whole cycle gone by ends it.
void zoom_finish_skip() {
    const float z = zoom_fade_factor(show_clock(), zoom.start);
    zoom.cycle_over =
        z > zoom.last || z > zoom.previous || uint32_t(show_clock()) - uint32_t(zoom.finish_start) >= 4000;
    zoom.previous = z;
}

void zoom_finish_draw(uint32_t* pixels) {
    zoom_finish_skip();
    if (!zoom.cycle_over) zoom_fade_render(pixels, still_picture_intro(), zoom.previous);
}

bool zoom_finished() {
    return zoom.cycle_over;
}

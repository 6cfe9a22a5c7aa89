// Sharp scaling: whole-multiple nearest neighbour followed by a linear scale, in one pass.
#include "platform/sharp_scale.h"

#include "platform/simd.h"

#include <algorithm>
#include <cstring>

namespace {

// The taps of one axis: output i samples the grown picture (source times k) at its centre's place.
void taps_make(std::vector<SharpTap>* taps, int32_t src, int32_t dst) {
    const int32_t k = std::max(1, (dst + src - 1) / src);
    const int64_t grown = int64_t(k) * src;
    taps->resize(size_t(dst));
    for (int32_t i = 0; i < dst; ++i) {
        // Position in the grown picture in 1/256 pixel, relative to the centres of its pixels.
        int64_t p = ((2 * int64_t(i) + 1) * grown * 256) / (2 * int64_t(dst)) - 128;
        p = std::clamp<int64_t>(p, 0, (grown - 1) * 256);
        const int64_t left = p >> 8;
        const int64_t right = std::min(left + 1, grown - 1);
        (*taps)[size_t(i)] = {int32_t(left / k), int32_t(right / k), uint32_t(p & 255)};
        if ((*taps)[size_t(i)].first == (*taps)[size_t(i)].second) (*taps)[size_t(i)].weight = 0;
    }
}

// Rounded to the nearest, as a graphics card's linear filter does.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t rb = ((a & 0xFF00FF) * (256 - weight) + (b & 0xFF00FF) * weight + 0x800080) >> 8;
    const uint32_t g = ((a & 0x00FF00) * (256 - weight) + (b & 0x00FF00) * weight + 0x008000) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// mix() of four pixel pairs at once; wlo holds the weights of the two lower pixels, four 16-bit
// lanes each, whi those of the two upper ones.
inline __m128i mix4(__m128i a, __m128i b, __m128i wlo, __m128i whi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i half = _mm_set1_epi16(128);
    // a * (256 - w) + b * w + 128 is at most 255 * 256 + 128 per channel: it fits 16 unsigned bits.
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, wlo)),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wlo)),
                      half),
        8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, whi)),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), whi)),
                      half),
        8);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0xFFFFFF));
}

const uint32_t* row_widened(SharpScale* scale, const uint32_t* src, int32_t src_pitch, int32_t y) {
    for (int32_t i = 0; i < 2; ++i)
        if (scale->widened_row[i] == y) return scale->widened[i].data();
    // Replace the row that is not the one just used: rows come in order, at most two live at once.
    const int32_t slot = scale->widened_row[0] < scale->widened_row[1] ? 0 : 1;
    scale->widened_row[slot] = y;
    uint32_t* out = scale->widened[slot].data();
    const uint32_t* in = src + size_t(y) * size_t(src_pitch);
    const SharpTap* taps = scale->columns.data();
    const __m128i* weights = reinterpret_cast<const __m128i*>(scale->column_weights.data());
    int32_t x = 0;
    for (; x + 4 <= scale->dst_w; x += 4) {
        const SharpTap* t = taps + x;
        const __m128i a = _mm_set_epi32(int32_t(in[t[3].first]), int32_t(in[t[2].first]),
                                        int32_t(in[t[1].first]), int32_t(in[t[0].first]));
        if ((t[0].weight | t[1].weight | t[2].weight | t[3].weight) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), a); // inside whole pixels: copies
            continue;
        }
        const __m128i b = _mm_set_epi32(int32_t(in[t[3].second]), int32_t(in[t[2].second]),
                                        int32_t(in[t[1].second]), int32_t(in[t[0].second]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         mix4(a, b, _mm_loadu_si128(weights + x / 2), _mm_loadu_si128(weights + x / 2 + 1)));
    }
    for (; x < scale->dst_w; ++x) out[x] = mix(in[taps[x].first], in[taps[x].second], taps[x].weight);
    return out;
}

} // namespace

void picture_fit(int32_t area_w, int32_t area_h, int32_t aspect_w, int32_t aspect_h, int32_t* w, int32_t* h) {
    *w = area_w;
    *h = int32_t(int64_t(area_w) * aspect_h / aspect_w);
    if (*h > area_h) {
        *h = area_h;
        *w = int32_t(int64_t(area_h) * aspect_w / aspect_h);
    }
}

void sharp_scale_prepare(SharpScale* scale, int32_t src_w, int32_t src_h, int32_t dst_w, int32_t dst_h) {
    src_w = std::max(1, src_w), src_h = std::max(1, src_h), dst_w = std::max(1, dst_w),
    dst_h = std::max(1, dst_h);
    scale->widened_row[0] = scale->widened_row[1] = -1;
    if (scale->src_w == src_w && scale->src_h == src_h && scale->dst_w == dst_w && scale->dst_h == dst_h)
        return;
    scale->src_w = src_w, scale->src_h = src_h, scale->dst_w = dst_w, scale->dst_h = dst_h;
    taps_make(&scale->columns, src_w, dst_w);
    scale->column_weights.resize(size_t(dst_w) * 4);
    for (size_t i = 0; i < scale->column_weights.size(); ++i)
        scale->column_weights[i] = uint16_t(scale->columns[i / 4].weight);
    taps_make(&scale->rows, src_h, dst_h);
    for (auto& row : scale->widened) row.assign(size_t(dst_w), 0);
}

void sharp_scale_run(SharpScale* scale, const uint32_t* src, int32_t src_pitch, uint8_t* dst,
                     int32_t dst_pitch) {
    scale->widened_row[0] = scale->widened_row[1] = -1;
    for (int32_t y = 0; y < scale->dst_h; ++y) {
        const SharpTap& t = scale->rows[size_t(y)];
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(dst_pitch));
        const uint32_t* a = row_widened(scale, src, src_pitch, t.first);
        if (!t.weight) {
            std::memcpy(out, a, size_t(scale->dst_w) * 4);
            continue;
        }
        const uint32_t* b = row_widened(scale, src, src_pitch, t.second);
        const __m128i w = _mm_set1_epi16(int16_t(t.weight));
        int32_t x = 0;
        for (; x + 4 <= scale->dst_w; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             mix4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), w, w));
        for (; x < scale->dst_w; ++x) out[x] = mix(a[x], b[x], t.weight);
    }
}

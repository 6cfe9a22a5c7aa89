// Sharp scaling: whole multiples are plain pixel blocks, other sizes blend only neighbouring pixels
// at the edges between them, and every source pixel keeps an even share of the picture.
#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> picture(int32_t w, int32_t h) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    return pixels;
}

std::vector<uint32_t> scaled(const std::vector<uint32_t>& src, int32_t w, int32_t h, int32_t dw, int32_t dh) {
    SharpScale scale{};
    sharp_scale_prepare(&scale, w, h, dw, dh);
    std::vector<uint32_t> out(size_t(dw) * size_t(dh), 0xDEADBEEF);
    sharp_scale_run(&scale, src.data(), w, reinterpret_cast<uint8_t*>(out.data()), dw * 4);
    return out;
}

// Whether every channel of v lies within those of the four pixels (a blend of them), top byte 0.
bool within(uint32_t v, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t x = (v >> shift) & 255;
        const uint32_t lo =
            std::min({(a >> shift) & 255, (b >> shift) & 255, (c >> shift) & 255, (d >> shift) & 255});
        const uint32_t hi =
            std::max({(a >> shift) & 255, (b >> shift) & 255, (c >> shift) & 255, (d >> shift) & 255});
        if (x < lo || x > hi) return false;
    }
    return (v >> 24) == 0;
}

TEST(SharpScale, WholeMultiplesAreBlocksOfTheSourcePixels) {
    const std::vector<uint32_t> src = picture(32, 20);
    for (const auto& [kx, ky] : {std::pair{1, 1}, {3, 3}, {2, 5}}) {
        const std::vector<uint32_t> out = scaled(src, 32, 20, 32 * kx, 20 * ky);
        for (int32_t y = 0; y < 20 * ky; ++y)
            for (int32_t x = 0; x < 32 * kx; ++x)
                ASSERT_EQ(out[size_t(y) * 32 * kx + x], src[size_t(y / ky) * 32 + x / kx]) << kx << "x" << ky;
    }
}

TEST(SharpScale, OtherSizesBlendOnlyNeighboursAndKeepEvenShares) {
    const int32_t w = 32, h = 20;
    const std::vector<uint32_t> src = picture(w, h);
    for (const auto& [dw, dh] : {std::pair{96, 72}, {64, 48}, {100, 77}, {20, 13}}) {
        const std::vector<uint32_t> out = scaled(src, w, h, dw, dh);
        // Rows whose every pixel is a source pixel of one source row, and how many each source row got.
        std::vector<int32_t> plain_rows(size_t(h), 0);
        for (int32_t y = 0; y < dh; ++y) {
            const int32_t sy = int32_t((int64_t(y) * 2 + 1) * h / (2 * dh));
            bool plain = true;
            for (int32_t x = 0; x < dw; ++x) {
                const uint32_t v = out[size_t(y) * dw + x];
                const int32_t sx = int32_t((int64_t(x) * 2 + 1) * w / (2 * dw));
                // A pixel mixes at most the 2x2 source pixels around its centre's place.
                bool found = false;
                for (int32_t y0 = std::max(0, sy - 1); y0 <= std::min(h - 1, sy) && !found; ++y0)
                    for (int32_t x0 = std::max(0, sx - 1); x0 <= std::min(w - 1, sx) && !found; ++x0) {
                        const int32_t y1 = std::min(h - 1, y0 + 1), x1 = std::min(w - 1, x0 + 1);
                        found = within(v, src[size_t(y0) * w + x0], src[size_t(y0) * w + x1],
                                       src[size_t(y1) * w + x0], src[size_t(y1) * w + x1]);
                    }
                ASSERT_TRUE(found) << dw << "x" << dh << " at " << x << "," << y;
                plain = plain && v == src[size_t(sy) * w + sx];
            }
            if (plain && dw % w == 0) plain_rows[size_t(sy)]++;
        }
        // Growing by a whole multiple first gives every source row the same number of unblended
        // output rows, give or take one.
        if (dw % w == 0 && dh >= 2 * h) {
            const auto [low, high] = std::minmax_element(plain_rows.begin(), plain_rows.end());
            EXPECT_LE(*high - *low, 1) << dw << "x" << dh;
            EXPECT_GE(*low, 1) << dw << "x" << dh;
        }
    }
}

// Per channel, (a * (256 - w) + b * w) / 256 rounded to the nearest.
uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t v = 0;
    for (int shift = 0; shift < 24; shift += 8)
        v |= (((a >> shift & 255) * (256 - w) + (b >> shift & 255) * w + 128) >> 8) << shift;
    return v;
}

// Every output pixel, whatever its place among the four pixels blended at once, is the blend of
// its two columns in each of its two rows, then of those rows, by the taps' weights.
TEST(SharpScale, EveryPixelIsTheBlendOfItsTaps) {
    const int32_t w = 37, h = 23;
    const std::vector<uint32_t> src = picture(w, h);
    for (const auto& [dw, dh] : {std::pair{1, 1}, {7, 5}, {101, 77}, {150, 70}, {643, 481}}) {
        SharpScale scale{};
        sharp_scale_prepare(&scale, w, h, dw, dh);
        std::vector<uint32_t> out(size_t(dw) * size_t(dh), 0xDEADBEEF);
        sharp_scale_run(&scale, src.data(), w, reinterpret_cast<uint8_t*>(out.data()), dw * 4);
        for (int32_t y = 0; y < dh; ++y) {
            const SharpTap r = scale.rows[size_t(y)];
            for (int32_t x = 0; x < dw; ++x) {
                const SharpTap c = scale.columns[size_t(x)];
                const uint32_t* a = &src[size_t(r.first) * w];
                const uint32_t* b = &src[size_t(r.second) * w];
                const uint32_t expected = blend(blend(a[c.first], a[c.second], c.weight),
                                                blend(b[c.first], b[c.second], c.weight), r.weight);
                ASSERT_EQ(out[size_t(y) * dw + x], expected) << dw << "x" << dh << " at " << x << "," << y;
            }
        }
    }
}

} // namespace

// Canvases, tiling noise, colour ramps and the JPEG writer of the show's art generators.
#include "content/show/art.h"

#include <jpeglib.h>

#include <cmath>
#include <cstdio>

Canvas canvas_make(int32_t width, int32_t height) {
    Canvas c;
    c.width = width;
    c.height = height;
    c.pixels.assign(size_t(width) * height, Rgb{0, 0, 0});
    return c;
}

std::vector<uint8_t> canvas_bytes(const Canvas& c) {
    std::vector<uint8_t> bytes(c.pixels.size() * 3);
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        const Rgb& p = c.pixels[i];
        // Each channel is clamped to 0..1 and rounded to nearest, e.g. 0.5 gives lround(127.5) =
        // 128 and 1.3 gives 255.
        bytes[i * 3 + 0] = uint8_t(std::lround(clamp01(p.r) * 255.0f));
        bytes[i * 3 + 1] = uint8_t(std::lround(clamp01(p.g) * 255.0f));
        bytes[i * 3 + 2] = uint8_t(std::lround(clamp01(p.b) * 255.0f));
    }
    return bytes;
}

bool canvas_save_jpeg(const Canvas& c, const std::string& path, int32_t quality) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = canvas_bytes(c);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(c.width);
    info.image_height = JDIMENSION(c.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space and resets quality and sampling, so the size and
    // colour space must be set before it, and the quality and sampling factors after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = TRUE;
    for (int i = 0; i < 3; ++i) { // full-resolution colour: letters and masks stay sharp
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &bytes[size_t(info.next_scanline) * c.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered write errors can surface only at fclose, so both ferror and fclose's result count;
    // fclose runs even when ferror has already failed, so the file is still closed.
    bool ok = !ferror(f);
    ok = fclose(f) == 0 && ok;
    if (!ok) fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

uint32_t hash_u32(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hash_unit(int32_t x, int32_t y, uint32_t seed) {
    // The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly; the largest
    // hash gives 16777215 / 16777216, just below 1.
    return float(hash_u32(x, y, seed) >> 8) / 16777216.0f;
}

namespace {

int32_t wrap(int32_t v, int32_t period) {
    // A period of 0 or less leaves v unwrapped; otherwise the result lies in 0..period-1 even for
    // negative v, e.g. wrap(-1, 8) = 7, since % keeps v's sign.
    if (period <= 0) return v;
    v %= period;
    return v < 0 ? v + period : v;
}

float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

float noise_value(float x, float y, int32_t period_x, int32_t period_y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t x0 = int32_t(fx), y0 = int32_t(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    // Wrapping x0 and x0 + 1 separately makes a period's last cell blend into cell 0, e.g. period
    // 8 and x = 7.5 mix lattice columns 7 and 0, which is what makes the noise tile.
    const int32_t xa = wrap(x0, period_x), xb = wrap(x0 + 1, period_x);
    const int32_t ya = wrap(y0, period_y), yb = wrap(y0 + 1, period_y);
    const float a = hash_unit(xa, ya, seed), b = hash_unit(xb, ya, seed);
    const float c = hash_unit(xa, yb, seed), d = hash_unit(xb, yb, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return (top + (bottom - top) * ty) * 2.0f - 1.0f;
}

float noise_fbm(float x, float y, int32_t octaves, int32_t period_x, int32_t period_y, uint32_t seed) {
    // Amplitudes 0.55, 0.275, ... sum to under 1.1, which bounds the result; each octave adds 101
    // to the seed so it draws different lattice values.
    float sum = 0, amplitude = 0.55f;
    for (int32_t o = 0; o < octaves; ++o) {
        sum += amplitude * noise_value(x, y, period_x, period_y, seed + uint32_t(o) * 101u);
        x *= 2;
        y *= 2;
        period_x *= 2;
        period_y *= 2;
        amplitude *= 0.5f;
    }
    return sum;
}

float noise_ridged(float x, float y, int32_t octaves, int32_t period_x, int32_t period_y, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, weight = 1;
    for (int32_t o = 0; o < octaves; ++o) {
        float n = 1.0f - std::fabs(noise_value(x, y, period_x, period_y, seed + uint32_t(o) * 313u));
        // Squaring the ridge and scaling it by the weight from the octave before keeps fine
        // creases mostly where coarser ridges are already bright; the next weight is n * 1.6
        // clamped to 0..1.
        n *= n * weight;
        weight = clamp01(n * 1.6f);
        sum += n * amplitude;
        x *= 2;
        y *= 2;
        period_x *= 2;
        period_y *= 2;
        amplitude *= 0.5f;
    }
    return clamp01(sum);
}

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

float smoothstep(float edge0, float edge1, float v) {
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Rgb rgb_mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb rgb_scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb rgb_add(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Rgb rgb_screen(Rgb a, Rgb b) {
    a = {clamp01(a.r), clamp01(a.g), clamp01(a.b)};
    b = {clamp01(b.r), clamp01(b.g), clamp01(b.b)};
    return {a.r + b.r - a.r * b.r, a.g + b.g - a.g * b.g, a.b + b.b - a.b * b.b};
}

Rgb ramp_colour(const RampStop* stops, int32_t count, float t) {
    // Returns the first stop for t at or below it, else mixes the first stop with t_i >= t and the
    // one before it, e.g. stops at 0 and 0.5 with t = 0.25 give the halfway colour.
    if (t <= stops[0].t) return stops[0].colour;
    for (int32_t i = 1; i < count; ++i)
        if (t <= stops[i].t)
            return rgb_mix(stops[i - 1].colour, stops[i].colour,
                           (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t));
    return stops[count - 1].colour;
}

Rgb palette_cosine(float t, Rgb a, Rgb b, Rgb c, Rgb d) {
    const float tau = 6.2831853f;
    return {a.r + b.r * std::cos(tau * (c.r * t + d.r)), a.g + b.g * std::cos(tau * (c.g * t + d.g)),
            a.b + b.b * std::cos(tau * (c.b * t + d.b))};
}

void canvas_add_stars(Canvas& c, int32_t top, int32_t bottom, float density, uint32_t seed) {
    // Rows are split into 4 x 4 cells holding at most one star each; cy starts at top / 4, so a
    // cell may begin above top, and its pixels there are dropped by the bounds test below.
    for (int32_t cy = top / 4; cy * 4 < bottom; ++cy)
        for (int32_t cx = 0; cx * 4 < c.width; ++cx) {
            if (hash_unit(cx, cy, seed) >= density) continue;
            const float sx = cx * 4 + hash_unit(cx, cy, seed + 1) * 4;
            const float sy = cy * 4 + hash_unit(cx, cy, seed + 2) * 4;
            // Seeds seed+1 .. seed+4 give each cell its own position, brightness and tint; cubing
            // makes most stars dim, e.g. a hash of 0.5 gives 0.25 + 0.75 * 0.125 ≈ 0.34.
            const float bright = 0.25f + 0.75f * std::pow(hash_unit(cx, cy, seed + 3), 3.0f);
            const float tint = hash_unit(cx, cy, seed + 4);
            const Rgb colour = rgb_mix(Rgb{0.75f, 0.85f, 1.0f}, Rgb{1.0f, 0.9f, 0.75f}, tint);
            for (int32_t y = int32_t(sy) - 2; y <= int32_t(sy) + 2; ++y)
                for (int32_t x = int32_t(sx) - 2; x <= int32_t(sx) + 2; ++x) {
                    if (x < 0 || y < top || x >= c.width || y >= bottom) continue;
                    const float d2 = (x + 0.5f - sx) * (x + 0.5f - sx) + (y + 0.5f - sy) * (y + 0.5f - sy);
                    const float k = bright * std::exp(-d2 * 1.6f);
                    Rgb& p = canvas_at(c, x, y);
                    p = rgb_screen(p, rgb_scale(colour, k));
                }
        }
}

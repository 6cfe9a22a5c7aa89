// The plug-in's 15 pictures, each drawn by a function of the point (u, v) in [0, 1]^2 (v down),
// supersampled 4x4 and written as 24-bit TGA files.
#include "content/plugin/plugin_content.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Channels are unbounded floats: painters freely add glows and stars above 1, and only
// channel_byte clamps them.
struct Colour {
    float r, g, b;
};

constexpr float PI = 3.14159265358979f;

Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Colour operator*(Colour a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

// Linear blend where t = 0 gives a and t = 1 gives b; t outside [0, 1] extrapolates, so callers
// keep t in range or accept overshoot.
Colour mix(Colour a, Colour b, float t) {
    return a * (1 - t) + b * t;
}
float clamp01(float x) {
    return std::min(1.0f, std::max(0.0f, x));
}
// Smoothstep between e0 and e1; e0 may exceed e1 to get a falling edge, so smooth(0.09f, 0.07f, d)
// is 1 for d ≤ 0.07 and 0 for d ≥ 0.09, which draws a soft-edged disc.
float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A cosine palette: a + b * cos(2 pi (c t + d)) per channel.
Colour palette(float t, Colour a, Colour b, Colour c, Colour d) {
    return {a.r + b.r * std::cos(2 * PI * (c.r * t + d.r)), a.g + b.g * std::cos(2 * PI * (c.g * t + d.g)),
            a.b + b.b * std::cos(2 * PI * (c.b * t + d.b))};
}

// Unsigned arithmetic wraps on purpose; the low 24 bits over 2^24 give a value in [0, 1) that
// depends only on (x, y, seed).
float hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

// Value noise: the four lattice corners around (x, y) get hashes, blended bilinearly with eased
// fractions, so the result stays in [0, 1); floor keeps negative coordinates on the right cell,
// e.g. x = 2.25 gives ix = 2, fx = 0.25 eased to 0.15625.
float noise(float x, float y, int seed) {
    int ix = int(std::floor(x));
    int iy = int(std::floor(y));
    float fx = x - ix;
    float fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash(ix, iy, seed) + (hash(ix + 1, iy, seed) - hash(ix, iy, seed)) * fx;
    float b = hash(ix, iy + 1, seed) + (hash(ix + 1, iy + 1, seed) - hash(ix, iy + 1, seed)) * fx;
    return a + (b - a) * fy;
}

// Five octaves with amplitudes 0.5 down to 0.03125 sum to 0.96875, so the result lies in [0,
// 0.96875); each octave shifts the seed so octaves don't repeat the same lattice.
float fbm(float x, float y, int seed) {
    float sum = 0;
    float amplitude = 0.5f;
    for (int octave = 0; octave < 5; octave++) {
        sum += amplitude * noise(x, y, seed + octave);
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum;
}

// The square is cut into 64x64 cells, and a cell holds a star only when its hash is at least 0.93;
// the star sits at a hashed point inside the cell, falls to zero 1/128 away (one pixel at 128
// wide), and peaks at (h − 0.93) · 14, e.g. 0.7 for h = 0.98.
float stars(float u, float v, int seed) {
    int cx = int(u * 64);
    int cy = int(v * 64);
    float h = hash(cx, cy, seed);
    if (h < 0.93f) {
        return 0;
    }
    float sx = (cx + hash(cx, cy, seed + 1)) / 64.0f;
    float sy = (cy + hash(cx, cy, seed + 2)) / 64.0f;
    float d = std::hypot(u - sx, v - sy) * 128;
    return std::max(0.0f, 1 - d) * (h - 0.93f) * 14;
}

// Sunset over a lake with layered mountains.
Colour dawn(float u, float v) {
    // The sky lambda is reused for the water by mirroring y about the horizon, with the sun
    // centred at (0.5, 0.5).
    float horizon = 0.62f;
    auto sky = [](float x, float y) {
        Colour c =
            mix(Colour{0.98f, 0.55f, 0.25f}, Colour{0.25f, 0.12f, 0.40f}, smooth(0.0f, 0.6f, 0.62f - y));
        float sun = std::hypot(x - 0.5f, y - 0.5f);
        return c + Colour{1.0f, 0.85f, 0.5f} * (smooth(0.09f, 0.07f, sun) + 0.35f * std::exp(-sun * 9));
    };
    // Below the horizon the sky is mirrored (y = 2 · 0.62 − v) with a sine ripple on u and
    // darkened with depth: v = 0.7 samples y = 0.54 at 0.67 brightness.
    if (v > horizon) {
        float depth = v - horizon;
        float ripple = 0.006f * std::sin(v * 300 + std::sin(u * 20) * 2);
        Colour c = sky(u + ripple, 2 * horizon - v) * (0.75f - depth);
        return c + Colour{0.02f, 0.04f, 0.1f};
    }
    Colour c = sky(u, v);
    // Later layers overwrite earlier ones, so the lower, darker ridges (layer 2 uses the dark
    // colour at t = 1) sit in front.
    for (int layer = 0; layer < 3; layer++) {
        float ridge = 0.45f + layer * 0.06f + 0.07f * std::sin(u * (5 + layer * 3) + layer * 1.7f) +
                      0.04f * fbm(u * 6, layer * 3.1f, 11 + layer);
        if (v > ridge) {
            c = mix(Colour{0.30f, 0.12f, 0.28f}, Colour{0.08f, 0.03f, 0.10f}, layer / 2.0f);
        }
    }
    return c;
}

// A warm sine plasma.
Colour plasma(float u, float v) {
    float x = u * 8;
    float y = v * 8;
    // Four sines give t in [−4, 4]; t · 0.125 + 0.5 maps it to [0, 1] for the palette.
    float t = std::sin(x) + std::sin(y * 1.3f + 1) + std::sin((x + y) * 0.7f) +
              std::sin(std::hypot(x - 4, y - 4) * 1.5f);
    return palette(t * 0.125f + 0.5f, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1},
                   {0.0f, 0.10f, 0.20f});
}

// A violet nebula over stars.
Colour nebula(float u, float v) {
    // The inner fbm shifts the outer one's x, which bends the cloud shapes.
    float cloud = fbm(u * 4 + fbm(u * 3, v * 3, 5) * 1.5f, v * 4, 21);
    float dust = fbm(u * 7, v * 7, 41);
    Colour c = mix(Colour{0.02f, 0.01f, 0.06f}, Colour{0.55f, 0.15f, 0.55f}, smooth(0.35f, 0.75f, cloud));
    c = c + Colour{0.1f, 0.35f, 0.6f} * smooth(0.5f, 0.9f, dust) * 0.7f;
    return c + Colour{1, 1, 1} * stars(u, v, 3);
}

// Interference of two sets of rings.
Colour rings(float u, float v) {
    float a = std::sin(std::hypot(u - 0.3f, v - 0.35f) * 60);
    float b = std::sin(std::hypot(u - 0.7f, v - 0.65f) * 60);
    // a + b lies in [−2, 2], so t lies in [0, 1]; squaring it keeps more of the picture near the
    // dark teal.
    float t = (a + b) * 0.25f + 0.5f;
    return mix(Colour{0.02f, 0.20f, 0.25f}, Colour{0.95f, 0.75f, 0.30f}, t * t);
}

// An eight-fold jewel mandala.
Colour mandala(float u, float v) {
    float x = u - 0.5f;
    float y = v - 0.5f;
    // Doubling makes r = 1 at the middle of each edge; the final smooth fades to black between r =
    // 0.85 and 1.05, leaving the corners dark.
    float r = std::hypot(x, y) * 2;
    float a = std::atan2(y, x);
    float petals = std::cos(a * 8) * 0.5f + 0.5f;
    float shape = std::sin(r * 18 - petals * 3) * 0.5f + 0.5f;
    Colour c = palette(r * 0.8f + shape * 0.3f, {0.5f, 0.4f, 0.5f}, {0.5f, 0.4f, 0.4f}, {1, 1, 1},
                       {0.8f, 0.9f, 0.3f});
    return c * (shape * 0.6f + 0.4f) * smooth(1.05f, 0.85f, r);
}

// A fiery Julia set.
Colour julia(float u, float v) {
    float zx = (u - 0.5f) * 3.0f;
    float zy = (v - 0.5f) * 3.0f;
    int i = 0;
    // Iterates z² + c with c = −0.8 + 0.156i until |z| reaches 4 (|z|² < 16) or 120 steps; points
    // that never escape get the dark interior colour.
    for (; i < 120 && zx * zx + zy * zy < 16; i++) {
        float t = zx * zx - zy * zy - 0.8f;
        zy = 2 * zx * zy + 0.156f;
        zx = t;
    }
    if (i == 120) {
        return {0.05f, 0.0f, 0.02f};
    }
    // Smooth escape count: log2(|z|²) · 0.5 is log2|z|, which removes the banding of whole
    // iteration counts; clamp01(s · 3) darkens points that escape in the first few steps.
    float s = (i + 1 - std::log2(std::log2(zx * zx + zy * zy) * 0.5f)) / 40.0f;
    return palette(s, {0.5f, 0.3f, 0.2f}, {0.5f, 0.4f, 0.3f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.15f, 0.25f}) *
           clamp01(s * 3);
}

// A chequered tunnel fading into blue fog.
Colour tunnel(float u, float v) {
    float x = u - 0.5f;
    float y = v - 0.5f;
    // The 0.02 floor avoids dividing by zero at the centre and caps depth at 15.
    float r = std::max(std::hypot(x, y), 0.02f);
    float depth = 0.3f / r;
    // Angle in [−8, 8] gives 16 sectors around the circle; the parity of sector plus depth band
    // picks the checker colour.
    float angle = std::atan2(y, x) / PI * 8;
    bool check = (int(std::floor(depth * 2)) + int(std::floor(angle))) & 1;
    Colour c = check ? Colour{0.2f, 0.5f, 0.95f} : Colour{0.05f, 0.1f, 0.3f};
    // Fog rises as depth goes from 2 to 9, that is as r shrinks from 0.15 to about 0.033.
    return mix(c, Colour{0.7f, 0.85f, 1.0f}, smooth(2.0f, 9.0f, depth));
}

// Stained glass: Voronoi cells with dark leading.
Colour glass(float u, float v) {
    float x = u * 6;
    float y = v * 6;
    int cx = int(std::floor(x));
    int cy = int(std::floor(y));
    // 9 exceeds any distance within the 3x3 neighbourhood (at most about 2.9), so the first two
    // points always replace these.
    float best = 9;
    float second = 9;
    int bx = 0;
    int by = 0;
    // Each of the 6x6 cells has one hashed feature point; searching the neighbouring cells finds
    // the nearest and second-nearest points, and where they are nearly equal lies a cell border.
    for (int j = -1; j <= 1; j++) {
        for (int i = -1; i <= 1; i++) {
            float px = cx + i + hash(cx + i, cy + j, 7);
            float py = cy + j + hash(cx + i, cy + j, 8);
            float d = std::hypot(x - px, y - py);
            if (d < best) {
                second = best;
                best = d;
                bx = cx + i;
                by = cy + j;
            } else if (d < second) {
                second = d;
            }
        }
    }
    Colour cell = palette(hash(bx, by, 9), {0.55f, 0.45f, 0.45f}, {0.45f, 0.45f, 0.45f}, {1, 1, 1},
                          {0.0f, 0.33f, 0.67f});
    float glow = 1.1f - best * 0.6f;
    // Pixels whose two nearest points differ by under 0.02 in distance are black leading, fading
    // in up to 0.08.
    return cell * glow * smooth(0.02f, 0.08f, second - best);
}

// Green and pink aurora over dark hills.
Colour aurora(float u, float v) {
    Colour c = mix(Colour{0.0f, 0.02f, 0.08f}, Colour{0.02f, 0.1f, 0.2f}, v);
    c = c + Colour{1, 1, 1} * stars(u, v, 17) * 0.8f;
    for (int band = 0; band < 3; band++) {
        float centre =
            0.25f + band * 0.12f + 0.08f * std::sin(u * 6 + band * 2.0f) + 0.05f * fbm(u * 3, band, 31);
        float d = v - centre;
        // A narrow Gaussian at the band centre, plus a slower exponential tail only where d > 0,
        // that is below the centre since v grows downward.
        float curtain =
            std::exp(-d * d * 900) + (d > 0 ? std::exp(-d * 25) * 0.3f : 0) * smooth(-0.01f, 0.0f, d);
        float streaks = 0.6f + 0.4f * noise(u * 40, band * 5.0f, 51);
        c = c +
            mix(Colour{0.1f, 0.9f, 0.5f}, Colour{0.8f, 0.3f, 0.7f}, band / 2.0f) * curtain * streaks * 0.7f;
    }
    float hill = 0.82f + 0.05f * std::sin(u * 7 + 1) + 0.03f * fbm(u * 8, 0.5f, 61);
    // The hill silhouette is tested last, so it covers stars and aurora alike.
    return v > hill ? Colour{0.01f, 0.02f, 0.03f} : c;
}

// The moon over a calm sea.
Colour ocean(float u, float v) {
    float horizon = 0.55f;
    float moon = std::hypot(u - 0.62f, v - 0.25f);
    if (v < horizon) {
        Colour c = mix(Colour{0.02f, 0.03f, 0.12f}, Colour{0.15f, 0.2f, 0.4f}, v / horizon);
        c = c + Colour{1, 1, 1} * stars(u, v, 71) * 0.6f;
        c = c + Colour{0.9f, 0.9f, 0.8f} * (smooth(0.075f, 0.065f, moon) + 0.25f * std::exp(-moon * 10));
        return c;
    }
    float depth = (v - horizon) / (1 - horizon);
    float wave = std::sin(u * 40 + std::sin(v * 90) * 2 + v * 200) * 0.5f + 0.5f;
    // The moon's light path is a Gaussian in u around the moon's column; its factor falls from 6
    // at the horizon to 3 at the bottom, so the path doubles in width toward the viewer.
    float path = std::exp(-std::pow((u - 0.62f) * (6 - depth * 3), 2.0f)) * wave;
    Colour c = mix(Colour{0.05f, 0.1f, 0.22f}, Colour{0.01f, 0.03f, 0.08f}, depth);
    return c + Colour{0.9f, 0.9f, 0.75f} * path * 0.8f;
}

// Glowing neon metaballs.
Colour metaballs(float u, float v) {
    const float balls[5][3] = {{0.3f, 0.3f, 0.014f},
                               {0.65f, 0.35f, 0.02f},
                               {0.5f, 0.6f, 0.018f},
                               {0.28f, 0.72f, 0.012f},
                               {0.75f, 0.75f, 0.015f}};
    float field = 0;
    float hue = 0;
    for (int i = 0; i < 5; i++) {
        float d2 = (u - balls[i][0]) * (u - balls[i][0]) + (v - balls[i][1]) * (v - balls[i][1]);
        // The 0.0005 bounds the field at a ball's centre, e.g. 0.014 / 0.0005 = 28.
        float f = balls[i][2] / (d2 + 0.0005f);
        field += f;
        hue += f * i;
    }
    // hue is the field-weighted mean of ball indices 0 to 4, so dividing by 4 brings it into [0,
    // 1].
    hue /= field * 4;
    Colour neon = mix(Colour{1.0f, 0.2f, 0.7f}, Colour{0.2f, 0.9f, 1.0f}, hue);
    // The bright rim is where the field crosses 0.8 to 1.0; deeper inside it is dimmed by up to 60
    // percent.
    float edge = smooth(0.8f, 1.0f, field) * (1 - smooth(1.0f, 2.5f, field) * 0.6f);
    return Colour{0.04f, 0.0f, 0.08f} + neon * (edge + 0.25f * clamp01(field * 0.5f));
}

// A two-armed spiral galaxy.
Colour galaxy(float u, float v) {
    float x = (u - 0.5f) * 2;
    // The larger y scale squashes the galaxy vertically.
    float y = (v - 0.5f) * 2.4f;
    float r = std::hypot(x, y);
    float a = std::atan2(y, x);
    // A logarithmic spiral: the angle is offset by 2.2 · log r, and the factor 2 inside the cosine
    // gives two arms; the 0.05 keeps log finite at the centre.
    float arm = std::cos(2 * (a - std::log(r + 0.05f) * 2.2f)) * 0.5f + 0.5f;
    float dust = fbm(x * 4 + 9, y * 4, 81);
    float density = std::pow(arm, 3.0f) * std::exp(-r * 2.2f) * (0.5f + dust);
    Colour c =
        Colour{0.5f, 0.65f, 1.0f} * density * 2.2f + Colour{1.0f, 0.85f, 0.6f} * std::exp(-r * 9) * 1.2f;
    return c + Colour{0.02f, 0.01f, 0.04f} + Colour{1, 1, 1} * stars(u, v, 91) * 0.7f;
}

// Sand dunes under a deep sky.
Colour dunes(float u, float v) {
    Colour c = mix(Colour{0.15f, 0.35f, 0.75f}, Colour{0.75f, 0.85f, 0.95f}, smooth(0.0f, 0.5f, v));
    for (int layer = 0; layer < 4; layer++) {
        // Later layers have lower crests and overwrite earlier ones, so nearer dunes sit in front
        // and are darkened by 8 percent per layer.
        float crest = 0.4f + layer * 0.13f + 0.06f * std::sin(u * (3 + layer) + layer * 2.3f);
        if (v > crest) {
            // The cosine is the slope of the crest's sine with the same argument, so lighting
            // follows the dune's lean.
            float slope = std::cos(u * (3 + layer) + layer * 2.3f);
            float light = 0.55f + 0.45f * slope;
            c = mix(Colour{0.55f, 0.3f, 0.15f}, Colour{0.98f, 0.75f, 0.45f}, light) * (1 - layer * 0.08f);
            c = c * (0.9f + 0.1f * noise(u * 60, v * 20 + layer, 101));
        }
    }
    return c;
}

// A five-petalled flower on leaves.
Colour flower(float u, float v) {
    float x = u - 0.5f;
    float y = v - 0.5f;
    float r = std::hypot(x, y) * 2.4f;
    float a = std::atan2(y, x);
    // |cos(2.5a)| repeats every 2π/5, giving five lobes around the circle.
    float petal = std::abs(std::cos(a * 2.5f));
    Colour leaves = mix(Colour{0.05f, 0.2f, 0.08f}, Colour{0.2f, 0.45f, 0.15f}, fbm(u * 6, v * 6, 111));
    if (r < 0.18f) {
        return mix(Colour{1.0f, 0.85f, 0.2f}, Colour{0.7f, 0.35f, 0.05f}, r / 0.18f);
    }
    // A point is inside a petal when r is below the lobe's radius, which never falls under 0.05
    // between petals.
    if (r < petal * 0.95f + 0.05f) {
        float shade = r / (petal * 0.95f + 0.05f);
        return mix(Colour{1.0f, 0.95f, 0.95f}, Colour{0.9f, 0.25f, 0.45f}, shade) * (0.8f + 0.2f * petal);
    }
    return leaves * (0.6f + 0.4f * smooth(1.2f, 0.6f, r));
}

// The Mandelbrot set's seahorse valley in cool colours.
Colour mandelbrot(float u, float v) {
    // A square window 0.012 wide centred on (−0.7453, 0.1127); escape radius 16 and at most 300
    // steps, with the same smooth count as julia.
    float cx = -0.7453f + (u - 0.5f) * 0.012f;
    float cy = 0.1127f + (v - 0.5f) * 0.012f;
    float zx = 0;
    float zy = 0;
    int i = 0;
    for (; i < 300 && zx * zx + zy * zy < 256; i++) {
        float t = zx * zx - zy * zy + cx;
        zy = 2 * zx * zy + cy;
        zx = t;
    }
    if (i == 300) {
        return {0.0f, 0.02f, 0.05f};
    }
    float s = (i + 1 - std::log2(std::log2(zx * zx + zy * zy) * 0.5f)) / 60.0f;
    return palette(s, {0.4f, 0.5f, 0.6f}, {0.4f, 0.4f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.6f, 0.45f, 0.3f});
}

using Painter = Colour (*)(float u, float v);
// Position in this array is the picture index picture_tga takes: dawn is 0, mandelbrot is 14.
constexpr Painter painters[PICTURE_TOTAL] = {dawn,      plasma, nebula, rings,  mandala,
                                             julia,     tunnel, glass,  aurora, ocean,
                                             metaballs, galaxy, dunes,  flower, mandelbrot};

// With the 0.9 exponent, 0.5 becomes about 0.536 and so byte 137 rather than 128.
uint8_t channel_byte(float x) {
    // A gentle gamma lifts the darks a little.
    return uint8_t(std::lround(std::pow(clamp01(x), 0.9f) * 255));
}

} // namespace

// index is not checked and must be 0 to PICTURE_TOTAL − 1; the 18-byte header stays zero except
// type, size and depth, and its zero descriptor byte means bottom-left origin.
std::vector<uint8_t> picture_tga(int index) {
    constexpr int SAMPLES = 4;
    std::vector<uint8_t> file(18 + PICTURE_SIZE * PICTURE_SIZE * 3, 0);
    file[2] = 2; // true colour, uncompressed
    // Width and height are 16-bit little-endian; only their low bytes are set, which holds while
    // PICTURE_SIZE is below 256.
    file[12] = PICTURE_SIZE;
    file[14] = PICTURE_SIZE;
    file[16] = 24;
    for (int y = 0; y < PICTURE_SIZE; y++) {
        // Rows are stored from the bottom row up.
        uint8_t* row = file.data() + 18 + size_t(PICTURE_SIZE - 1 - y) * PICTURE_SIZE * 3;
        for (int x = 0; x < PICTURE_SIZE; x++) {
            Colour sum{0, 0, 0};
            for (int sy = 0; sy < SAMPLES; sy++) {
                for (int sx = 0; sx < SAMPLES; sx++) {
                    // Four samples per axis sit at 0.125, 0.375, 0.625 and 0.875 of a pixel, e.g.
                    // x = 0, sx = 0 gives u = 0.125 / 128.
                    float u = (x + (sx + 0.5f) / SAMPLES) / PICTURE_SIZE;
                    float v = (y + (sy + 0.5f) / SAMPLES) / PICTURE_SIZE;
                    sum = sum + painters[index](u, v);
                }
            }
            // Averages the 16 samples.
            sum = sum * (1.0f / (SAMPLES * SAMPLES));
            // TGA stores each pixel as blue, green, red.
            row[x * 3] = channel_byte(sum.b);
            row[x * 3 + 1] = channel_byte(sum.g);
            row[x * 3 + 2] = channel_byte(sum.r);
        }
    }
    return file;
}

// Drawing kit of the show's art generators: float RGB canvases, tiling noise, colour ramps and
// the JPEG writer that turns a canvas into a member of the archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r, g, b;
};

// width x height pixels, channels 0..1 (values outside are clamped when saved), top row first.
struct Canvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb> pixels;
};

Canvas canvas_make(int32_t width, int32_t height);
inline Rgb& canvas_at(Canvas& c, int32_t x, int32_t y) {
    return c.pixels[size_t(y) * c.width + x];
}

// Writes a baseline JPEG of the canvas, no chroma subsampling, so flat black 8 x 8 blocks decode to
// exactly 0 and letters keep clean edges. False (with a message on stderr) when it cannot be written.
bool canvas_save_jpeg(const Canvas& c, const std::string& path, int32_t quality);

// The canvas quantised to bytes as canvas_save_jpeg sees them (R, G, B per pixel).
std::vector<uint8_t> canvas_bytes(const Canvas& c);

// Value noise in -1..1 on a lattice that repeats every period cells in x and in y (period 0: never).
float noise_value(float x, float y, int32_t period_x, int32_t period_y, uint32_t seed);

// Sum of octaves of noise_value, each twice as fine and half as strong; the periods double with
// the octaves so the sum tiles with the first octave's periods. About -1..1.
float noise_fbm(float x, float y, int32_t octaves, int32_t period_x, int32_t period_y, uint32_t seed);

// Ridged octaves (1 - |noise|), sharp bright creases for veins and flames; 0..1.
float noise_ridged(float x, float y, int32_t octaves, int32_t period_x, int32_t period_y, uint32_t seed);

// A well mixed 32-bit hash of two coordinates and a seed.
uint32_t hash_u32(int32_t x, int32_t y, uint32_t seed);
// The hash as 0..1.
float hash_unit(int32_t x, int32_t y, uint32_t seed);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);
Rgb rgb_mix(Rgb a, Rgb b, float t);
Rgb rgb_scale(Rgb a, float k);
Rgb rgb_add(Rgb a, Rgb b);
// Screen blend: a + b - a b, light added without burning out.
Rgb rgb_screen(Rgb a, Rgb b);

// Colour at t along stops (t_i, colour_i) with ascending t_i; clamped at both ends.
struct RampStop {
    float t;
    Rgb colour;
};
Rgb ramp_colour(const RampStop* stops, int32_t count, float t);

// A cosine palette a + b cos(2 pi (c t + d)) per channel.
Rgb palette_cosine(float t, Rgb a, Rgb b, Rgb c, Rgb d);

// Adds a star field: sparse points of varied brightness with a small soft glow, over the rows
// [top, bottom). density is the share of 4 x 4 cells that hold a star.
void canvas_add_stars(Canvas& c, int32_t top, int32_t bottom, float density, uint32_t seed);

// Fills every pixel with the mean of samples x samples evaluations of shade at points spread over
// the pixel (pixel (x, y) covers x..x+1, y..y+1).
template <typename Shade> void canvas_fill(Canvas& c, int32_t samples, Shade shade) {
    const float step = 1.0f / float(samples);
    const float weight = step * step;
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x) {
            Rgb sum{0, 0, 0};
            for (int32_t sy = 0; sy < samples; ++sy)
                for (int32_t sx = 0; sx < samples; ++sx)
                    sum = rgb_add(sum, shade(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step));
            canvas_at(c, x, y) = rgb_scale(sum, weight);
        }
}

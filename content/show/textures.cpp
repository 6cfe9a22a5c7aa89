// Draws the 3D scenes' 256 x 256 texture maps: "zwart.jpg" (the pulsing object: black glass with
// glowing veins), "mooier.jpg" (its stage: bevelled tiles washed in plasma), "atg7.jpg" (woven
// tubes, tiling both ways, for the plane scene and the warp) and "marb2.jpg" (marble, tiling
// left to right, for the sphere).
#include "content/show/art.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const float TAU = 6.2831853f;

Canvas draw_black_glass() {
    Canvas c = canvas_make(256, 256);
    canvas_fill(c, 2, [](float x, float y) {
        const float veins = noise_ridged(x / 64, y / 64, 5, 4, 4, 61);
        const float fine = noise_ridged(x / 32 + 3, y / 32, 4, 8, 8, 62);
        const float tint = 0.5f + 0.5f * noise_fbm(x / 128, y / 128, 2, 2, 2, 63);
        const Rgb glow = rgb_mix(Rgb{0.1f, 0.8f, 1.0f}, Rgb{0.85f, 0.25f, 1.0f}, tint);
        const float sheen = 0.06f * (1 + std::sin((x + y) * TAU / 256));
        Rgb p = Rgb{0.03f + sheen, 0.03f + sheen, 0.06f + sheen * 1.5f};
        p = rgb_add(p, rgb_scale(glow, std::pow(veins, 2.5f) * 1.3f));
        p = rgb_add(p, rgb_scale(glow, std::pow(fine, 4.0f) * 0.5f));
        return p;
    });
    return c;
}

Canvas draw_tiles() {
    Canvas c = canvas_make(256, 256);
    canvas_fill(c, 2, [](float x, float y) {
        const float u = std::fmod(x, 64.0f), v = std::fmod(y, 64.0f);
        const float edge = std::fmin(std::fmin(u, 64 - u), std::fmin(v, 64 - v)); // distance to the grout
        const float plasma =
            std::sin(x * TAU / 256) + std::sin(y * TAU * 2 / 256) + std::sin((x + y) * TAU / 256) +
            std::sin(std::sqrt((x - 128) * (x - 128) + (y - 128) * (y - 128) + 1.0f) * TAU / 90);
        Rgb tile = palette_cosine(plasma * 0.1f + 0.1f, {0.42f, 0.2f, 0.4f}, {0.35f, 0.2f, 0.3f}, {1, 1, 1},
                                  {0.0f, 0.2f, 0.45f});
        // bevel: lit along the top and left rims, shaded along the bottom and right
        const float rim = 1 - smoothstep(2, 7, edge);
        const float lit = (v < 64 - u) ? 0.45f : -0.35f;
        tile = rgb_add(tile, Rgb{rim * lit, rim * lit, rim * lit});
        const float inner = std::fabs(edge - 14) < 1.2f ? 0.25f : 0.0f; // an inlaid line
        tile = rgb_add(tile, Rgb{inner, inner * 0.85f, inner * 0.5f});
        const float speck = 0.05f * noise_fbm(x / 8, y / 8, 3, 32, 32, 71);
        tile = rgb_add(tile, Rgb{speck, speck, speck});
        const Rgb grout{0.12f, 0.08f, 0.04f};
        return rgb_mix(grout, tile, smoothstep(1.0f, 2.2f, edge));
    });
    return c;
}

// Truchet tiles: each 32-pixel cell holds two quarter-circle tubes, turned one way or the other by
// a hash of the cell taken modulo the 8 x 8 grid, so the texture repeats every 256 pixels.
Canvas draw_woven_tubes() {
    Canvas c = canvas_make(256, 256);
    canvas_fill(c, 3, [](float x, float y) {
        const int32_t cx = int32_t(x) / 32, cy = int32_t(y) / 32;
        float u = x - cx * 32, v = y - cy * 32;
        if (hash_u32(cx & 7, cy & 7, 81) & 1) u = 32 - u;
        const float d1 = std::fabs(std::hypot(u, v) - 16);
        const float d2 = std::fabs(std::hypot(32 - u, 32 - v) - 16);
        const float d = std::fmin(d1, d2);
        const float plasma =
            std::sin(x * TAU / 256 + 1) + std::sin(y * TAU * 2 / 256) + std::cos((x - y) * TAU / 256);
        const Rgb background =
            rgb_add(Rgb{0.05f, 0.02f, 0.12f},
                    rgb_scale(Rgb{0.1f, 0.05f, 0.25f}, 0.5f + 0.5f * noise_fbm(x / 32, y / 32, 3, 8, 8, 82)));
        const float width = 6.5f;
        const float across = clamp01(d / width);
        const float round = std::sqrt(clamp01(1 - across * across)); // the tube's height across
        const Rgb hue = palette_cosine(plasma * 0.15f, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1},
                                       {0.0f, 0.33f, 0.67f});
        Rgb tube = rgb_scale(hue, 0.25f + 0.75f * round);
        tube = rgb_add(tube, rgb_scale(Rgb{1, 1, 1}, 0.55f * std::pow(round, 12.0f)));
        const float shadow = 1 - 0.6f * std::exp(-std::fmax(d - width, 0.0f) / 3);
        return rgb_mix(rgb_scale(background, shadow), tube, clamp01(width - d + 0.5f));
    });
    return c;
}

// Jade stone with pale veins and a thin gold seam: darker than white marble so the sphere stands out
// from the black around it and the streak's trails keep their colour.
Canvas draw_marble() {
    Canvas c = canvas_make(256, 256);
    canvas_fill(c, 2, [](float x, float y) {
        const float turbulence = noise_fbm(x / 64, y / 64, 6, 4, 0, 91);
        const float wave = std::sin(x * TAU * 2 / 256 + y * 0.03f + 3.2f * turbulence);
        const float cloud = 0.5f + 0.5f * noise_fbm(x / 32, y / 32, 4, 8, 0, 92);
        Rgb p = rgb_mix(Rgb{0.06f, 0.3f, 0.28f}, Rgb{0.42f, 0.74f, 0.66f}, cloud);
        const float vein = std::exp(-std::fabs(wave) * 3);         // pale veins along the zero crossings
        const float thin = std::exp(-std::fabs(wave - 0.6f) * 30); // a thin gold seam beside them
        p = rgb_mix(p, Rgb{0.85f, 0.95f, 0.9f}, 0.9f * vein);
        p = rgb_mix(p, Rgb{1.0f, 0.78f, 0.3f}, 0.85f * thin);
        return p;
    });
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: show_textures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = canvas_save_jpeg(draw_black_glass(), folder + "/zwart.jpg", 95);
    ok = canvas_save_jpeg(draw_tiles(), folder + "/mooier.jpg", 95) && ok;
    ok = canvas_save_jpeg(draw_woven_tubes(), folder + "/atg7.jpg", 95) && ok;
    ok = canvas_save_jpeg(draw_marble(), folder + "/marb2.jpg", 95) && ok;
    return ok ? 0 : 1;
}

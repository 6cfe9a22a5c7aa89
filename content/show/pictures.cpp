// Draws the show's full-screen pictures (320 x 200): the title "intro.jpg", the closing greeting
// "reri.jpg", the desert pair "norm.jpg" / "norm2.jpg", the flames "heet.jpg" and the warp's
// shade map "mulmap.jpg".
#include "content/show/art.h"
#include "content/show/glyphs.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const float PI = 3.14159265f;

// Chrome lettering: sky blue to white above the horizon line, dark blue then orange below it, a
// dark outline and a coloured glow.
Rgb draw_chrome_text(Rgb under, const TextLayout& layout, float x, float y, float radius, float height,
                     Rgb glow_colour) {
    const float d = text_distance(layout, x, y);
    if (d > radius + 14) return under;
    static const RampStop chrome[] = {{0.0f, {0.55f, 0.8f, 1.0f}},
                                      {0.46f, {0.97f, 0.98f, 1.0f}},
                                      {0.5f, {0.12f, 0.1f, 0.35f}},
                                      {0.72f, {0.85f, 0.4f, 0.2f}},
                                      {1.0f, {1.0f, 0.93f, 0.6f}}};
    const float t = clamp01((y - layout.y0 + radius) / (height + 2 * radius));
    const Rgb face = ramp_colour(chrome, 5, t);
    const Rgb glowing =
        rgb_screen(under, rgb_scale(glow_colour, 0.75f * std::exp(-std::fmax(d - radius, 0.0f) / 4.5f)));
    const Rgb outlined = rgb_mix(glowing, Rgb{0.02f, 0.0f, 0.06f}, clamp01(radius + 1.6f - d));
    const float bevel = clamp01(1.0f - d / radius);
    return rgb_mix(outlined, rgb_mix(rgb_scale(face, 0.8f), face, bevel), clamp01(radius - d + 0.5f));
}

// The title: a nebula with a logarithmic spiral vortex whose arms repeat at every scale towards a
// white-hot core at (160, 100), so zooming into the centre keeps finding detail; "tvk/win" below.
Canvas draw_intro() {
    Canvas stars = canvas_make(320, 200);
    canvas_add_stars(stars, 0, 200, 0.07f, 14);
    Canvas c = canvas_make(320, 200);
    const TextLayout title{"tvk/win", 48.0f, 148.0f, 34.0f, 6.0f, 5.6f};
    canvas_fill(c, 3, [&](float x, float y) {
        const float dx = x - 160, dy = y - 100;
        const float r = std::sqrt(dx * dx + dy * dy) + 1e-4f;
        const float angle = std::atan2(dy, dx);
        const float n = noise_fbm(x / 70, y / 55, 5, 0, 0, 11);
        Rgb sky = rgb_mix(Rgb{0.01f, 0.01f, 0.05f}, Rgb{0.22f, 0.04f, 0.3f}, clamp01(0.45f + 0.9f * n));
        sky = rgb_add(
            sky, rgb_scale(Rgb{0.0f, 0.18f, 0.25f}, clamp01(noise_fbm(x / 40 + 7, y / 40, 4, 0, 0, 12))));
        sky = rgb_add(sky, canvas_at(stars, int32_t(x), int32_t(y)));
        const float lr = std::log(r);
        const float arms = 0.5f + 0.5f * std::cos(5 * angle - 5.5f * lr);
        const float around = (angle + PI) / (2 * PI) * 8; // 8 noise cells around, closing the circle
        const float swirl = noise_fbm(around + lr * 1.3f, lr * 2.5f, 4, 8, 0, 13);
        const float rings = 0.5f + 0.5f * std::cos(9 * lr + 3 * swirl);
        const Rgb hue = palette_cosine(lr * 0.32f + 0.1f * swirl, {0.55f, 0.5f, 0.55f}, {0.45f, 0.45f, 0.45f},
                                       {1, 1, 1}, {0.0f, 0.25f, 0.55f});
        const float strength = smoothstep(175, 12, r) * (0.4f + 0.65f * arms * arms) * (0.6f + 0.4f * rings);
        Rgb p = rgb_screen(sky, rgb_scale(hue, strength * (0.8f + 0.4f * swirl)));
        p = rgb_screen(p, rgb_scale(Rgb{1.0f, 0.3f, 0.8f}, 0.5f * std::exp(-r / 30)));
        p = rgb_screen(p, rgb_scale(Rgb{1.0f, 0.95f, 0.8f}, 1.2f * std::exp(-r / 7)));
        return draw_chrome_text(p, title, x, y, 3.3f, 6 * 5.6f, Rgb{0.9f, 0.2f, 1.0f});
    });
    return c;
}

// The closing greeting: a ringed planet over a night sea at dusk. The sea below row 160 stays
// dark so the caption words added over rows 164-195 read clearly.
Canvas draw_greeting() {
    Canvas stars = canvas_make(320, 200);
    canvas_add_stars(stars, 0, 110, 0.09f, 21);
    const float horizon = 128;
    const float px = 206, py = 64, pr = 36;
    const float tilt = -0.33f, ct = std::cos(tilt), st = std::sin(tilt);
    static const RampStop dusk[] = {{0.0f, {0.01f, 0.01f, 0.06f}},
                                    {0.45f, {0.08f, 0.03f, 0.2f}},
                                    {0.8f, {0.45f, 0.12f, 0.3f}},
                                    {0.95f, {0.95f, 0.45f, 0.28f}},
                                    {1.0f, {1.0f, 0.75f, 0.45f}}};
    // The sky, planet and rings at a point; the sea mirrors it.
    auto sky_at = [&](float x, float y) {
        Rgb p = ramp_colour(dusk, 5, y / horizon);
        p = rgb_add(p, rgb_scale(Rgb{0.3f, 0.1f, 0.35f},
                                 clamp01(noise_fbm(x / 60, y / 18, 5, 0, 0, 22)) * (y / horizon)));
        p = rgb_add(p, canvas_at(stars, int32_t(x) % 320, int32_t(y) % 200));
        const float dx = x - px, dy = y - py;
        const float r = std::sqrt(dx * dx + dy * dy);
        // rings: a flat disc seen at a slant, tilted; the near half passes in front of the planet
        const float u = dx * ct + dy * st, v = -dx * st + dy * ct;
        const float rr = std::sqrt(u * u + (v / 0.26f) * (v / 0.26f));
        const float bands = 0.55f + 0.45f * std::cos(rr * 0.9f) * std::cos(rr * 0.23f);
        const float ring =
            smoothstep(46, 49, rr) * smoothstep(78, 74, rr) * bands * (rr > 60 && rr < 62 ? 0.2f : 1.0f);
        const Rgb ring_colour = rgb_scale(Rgb{0.95f, 0.8f, 0.65f}, 0.85f * ring);
        if (v < 0) p = rgb_screen(p, ring_colour);
        p = rgb_screen(p, rgb_scale(Rgb{0.3f, 0.6f, 1.0f}, 0.45f * std::exp(-std::fmax(r - pr, 0.0f) / 5)));
        if (r < pr + 1) {
            const float nx = dx / pr, ny = dy / pr, nz = std::sqrt(std::fmax(0.0f, 1 - nx * nx - ny * ny));
            const float light = clamp01(-0.55f * nx + 0.15f * ny + 0.82f * nz);
            const float band = ny * 5 + 0.5f * noise_fbm(nx * 3, ny * 14, 4, 0, 0, 23);
            const Rgb surface = palette_cosine(band * 0.18f, {0.55f, 0.45f, 0.6f}, {0.35f, 0.3f, 0.3f},
                                               {1, 1, 1}, {0.1f, 0.25f, 0.45f});
            const Rgb lit = rgb_add(rgb_scale(surface, 0.08f + 1.05f * light),
                                    rgb_scale(Rgb{0.2f, 0.4f, 0.9f}, 0.35f * (1 - nz)));
            p = rgb_mix(p, lit, clamp01(pr - r + 0.5f));
        }
        if (v >= 0) p = rgb_screen(p, ring_colour);
        return p;
    };
    Canvas c = canvas_make(320, 200);
    const TextLayout name{"tvk/win", 10.0f, 8.0f, 14.0f, 2.4f, 2.2f};
    canvas_fill(c, 3, [&](float x, float y) {
        const float ridge = horizon - 6 - 9 * clamp01(0.5f + noise_fbm(x / 45, 3.5f, 4, 0, 0, 24)) -
                            5 * smoothstep(0, 80, 80 - x);
        if (y < ridge) {
            const float d = text_distance(name, x, y);
            return rgb_mix(sky_at(x, y), Rgb{0.85f, 0.8f, 1.0f}, 0.7f * clamp01(1.6f - d));
        }
        if (y < horizon)
            return rgb_add(Rgb{0.03f, 0.015f, 0.06f},
                           rgb_scale(Rgb{0.35f, 0.12f, 0.2f}, 0.3f * (y - ridge) / 8));
        const float depth = y - horizon;
        const float wave = noise_fbm(x / 14, depth * depth / 40 + depth / 2, 3, 0, 0, 25);
        const Rgb mirrored = sky_at(x + 6 * wave * (depth / 70), horizon - 1 - depth * 0.9f);
        const float keep = 0.55f * std::exp(-depth / 28) * (0.75f + 0.25f * wave) + (y > 160 ? 0.0f : 0.04f);
        Rgb p = rgb_add(Rgb{0.01f, 0.012f, 0.035f}, rgb_scale(mirrored, keep));
        const float glint =
            std::pow(clamp01(0.5f + wave), 6.0f) * std::exp(-std::fabs(x - px) / 22) * std::exp(-depth / 30);
        return rgb_add(p, rgb_scale(Rgb{0.9f, 0.8f, 0.7f}, 0.6f * glint));
    });
    return c;
}

// A desert at sunset with a striped sun on the left, dunes in layers and a dusky right side
// where the flames are added. The second picture is the same place in a hotter light: a bigger
// sun throwing rays, a magenta sky and golden crests.
Canvas draw_desert(bool hot) {
    const float horizon = 112;
    const float sx = 100, sy = 80, sr = hot ? 40.0f : 34.0f;
    const Rgb sky_top = hot ? Rgb{0.35f, 0.02f, 0.3f} : Rgb{0.12f, 0.02f, 0.16f};
    const Rgb sky_low = hot ? Rgb{1.0f, 0.55f, 0.35f} : Rgb{0.95f, 0.35f, 0.2f};
    const Rgb crest = hot ? Rgb{1.0f, 0.8f, 0.35f} : Rgb{0.95f, 0.5f, 0.25f};
    Canvas c = canvas_make(320, 200);
    canvas_fill(c, 3, [&](float x, float y) {
        const float side = std::exp(-std::fabs(x - sx) / 140); // the light falls off away from the sun
        Rgb p = rgb_mix(sky_top, sky_low, std::pow(clamp01(y / horizon), 2.2f) * (0.35f + 0.65f * side));
        p = rgb_add(p, rgb_scale(Rgb{0.4f, 0.1f, 0.2f},
                                 0.35f * clamp01(noise_fbm(x / 90, y / 10, 4, 0, 0, 31)) * y / horizon));
        const float dx = x - sx, dy = y - sy;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (hot) {
            const float rays = 0.5f + 0.5f * std::cos(18 * std::atan2(dy, dx));
            p = rgb_screen(
                p, rgb_scale(Rgb{1.0f, 0.7f, 0.4f}, 0.55f * rays * std::exp(-std::fmax(r - sr, 0.0f) / 45)));
        }
        p = rgb_screen(p, rgb_scale(Rgb{1.0f, 0.55f, 0.3f}, 0.8f * std::exp(-std::fmax(r - sr, 0.0f) / 14)));
        // the sun's lower half is cut by bands that widen toward the horizon
        const float low = (y - sy) / sr;
        const bool cut = low > 0.05f && std::fmod(y - sy + 200, 6.0f) < 1.0f + 3.5f * low;
        const Rgb disc = rgb_mix(Rgb{1.0f, 0.98f, 0.7f}, Rgb{1.0f, 0.45f, 0.35f}, clamp01(0.5f + low * 0.6f));
        if (!cut) p = rgb_mix(p, disc, clamp01(sr - r + 0.5f));
        // dunes, far to near; the nearest covering the point wins
        for (int32_t layer = 0; layer < 5; ++layer) {
            const float base = horizon + layer * layer * 4.5f + layer * 6;
            const float top =
                base -
                (6 + layer * 4) * (0.55f + 0.45f * std::sin(x * (0.021f - layer * 0.003f) + layer * 1.7f)) -
                (4 + layer * 2) * noise_fbm(x / 50 + layer * 10, 0.5f, 3, 0, 0, 32);
            if (y < top) continue;
            const float fade = 0.9f - layer * 0.16f;
            const float depth_in = y - top;
            const Rgb body = rgb_mix(Rgb{0.5f, 0.14f, 0.22f}, Rgb{0.12f, 0.03f, 0.1f}, layer / 4.0f);
            const float sunlit = std::exp(-depth_in / (3 + layer * 2)) * (0.45f + 0.55f * side) * fade;
            const float ripple =
                0.022f * std::sin(x * 0.5f + depth_in * 1.3f + 4 * noise_value(x / 9, y / 4, 0, 0, 33));
            p = rgb_add(rgb_mix(body, crest, sunlit), Rgb{ripple, ripple * 0.4f, ripple * 0.3f});
        }
        return p;
    });
    return c;
}

// Flames rising over the right-hand 120 columns; black everywhere else. The overlay shows only
// where a pixel is not exactly 0, and its flicker lifts every shown pixel toward white, so the
// picture is made of whole 8 x 8 blocks: blocks the flames fill are kept, every pixel of them a
// flame's colour (a dark pixel there would be lifted into a pale box around the flames), and the
// other blocks are pure black, which decodes to exactly 0.
Canvas draw_flames() {
    static const RampStop fire[] = {
        {0.0f, {0, 0, 0}},           {0.22f, {0.3f, 0.02f, 0.0f}},  {0.45f, {0.85f, 0.2f, 0.02f}},
        {0.68f, {1.0f, 0.6f, 0.1f}}, {0.88f, {1.0f, 0.92f, 0.55f}}, {1.0f, {1, 1, 1}}};
    const float embers = 0.32f;           // the dimmest flame red a shown pixel has
    Canvas flame = canvas_make(320, 200); // the flame's strength in r
    canvas_fill(flame, 2, [&](float x, float y) {
        if (x < 200) return Rgb{0, 0, 0};
        const float rise = (200 - y) / 200; // 0 at the bottom, 1 at the top
        const float tongues = 0.45f + 0.3f * noise_fbm(x / 16, 1.5f, 3, 0, 0, 41);
        const float turbulence =
            noise_fbm(x / 9, y / 20, 5, 0, 0, 42) + 0.6f * (noise_ridged(x / 14, y / 34, 4, 0, 0, 43) - 0.4f);
        const float edge = smoothstep(200, 250, x); // the flames grow in from the left edge of their strip
        const float strength = (1.0f - rise / tongues + 0.5f * turbulence) * edge - 0.6f * (1 - edge);
        return Rgb{clamp01(strength), 0, 0};
    });
    bool lit[25][40] = {};
    for (int32_t by = 0; by < 25; ++by)
        for (int32_t bx = 0; bx < 40; ++bx) {
            float sum = 0;
            for (int32_t y = by * 8; y < by * 8 + 8; ++y)
                for (int32_t x = bx * 8; x < bx * 8 + 8; ++x) sum += canvas_at(flame, x, y).r;
            lit[by][bx] = sum / 64 > 0.3f;
        }
    Canvas heat = canvas_make(320, 200);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 200; x < 320; ++x)
            if (lit[y / 8][x / 8])
                canvas_at(heat, x, y) = ramp_colour(fire, 6, std::fmax(canvas_at(flame, x, y).r, embers));
    return heat;
}

// The warp's shade map in the red channel: soft clouds of light and shadow around mid grey, so
// the picture is shown as it is in most places, burns to white in some and sinks to black in others.
Canvas draw_shade_map() {
    Canvas c = canvas_make(320, 200);
    canvas_fill(c, 2, [&](float x, float y) {
        const float clouds = noise_fbm(x / 75, y / 60, 5, 0, 0, 51);
        const float r = std::hypot(x - 160, y - 100);
        const float v = clamp01(0.5f + 0.6f * clouds + 0.12f * std::cos(r / 11) * std::exp(-r / 90));
        return Rgb{v, v, v};
    });
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: show_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = canvas_save_jpeg(draw_intro(), folder + "/intro.jpg", 95);
    ok = canvas_save_jpeg(draw_greeting(), folder + "/reri.jpg", 95) && ok;
    ok = canvas_save_jpeg(draw_desert(false), folder + "/norm.jpg", 95) && ok;
    ok = canvas_save_jpeg(draw_desert(true), folder + "/norm2.jpg", 95) && ok;
    ok = canvas_save_jpeg(draw_flames(), folder + "/heet.jpg", 95) && ok;
    ok = canvas_save_jpeg(draw_shade_map(), folder + "/mulmap.jpg", 95) && ok;
    return ok ? 0 : 1;
}

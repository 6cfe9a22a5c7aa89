// Draws the show's lettering: the caption font "font.jpg" (A-Z, 32 x 32 cells stacked top to
// bottom, light on black for additive blits) and the scroller "scroll.jpg" (2000 x 40).
#include "content/show/art.h"
#include "content/show/glyphs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Letters in the caption font: bright white core fading to gold at the foot, a bevel highlight
// along the stroke centre and a thin warm glow that dies out well inside the cell.
Canvas draw_font() {
    Canvas c = canvas_make(32, 832);
    const float radius = 2.8f; // half the stroke width in pixels
    for (int32_t letter = 0; letter < 26; ++letter) {
        const char text[2] = {char('A' + letter), 0};
        const TextLayout layout{text, 5.5f, letter * 32 + 4.0f, 32.0f, 5.25f, 4.0f};
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                float cover = 0, centre = 0, glow = 0;
                for (int32_t s = 0; s < 4; ++s) { // 2 x 2 samples a pixel for smooth edges
                    const float px = x + 0.25f + 0.5f * (s & 1),
                                py = letter * 32 + y + 0.25f + 0.5f * (s >> 1);
                    const float d = text_distance(layout, px, py);
                    cover += clamp01(radius - d + 0.5f) * 0.25f;
                    centre += clamp01(1.0f - d / radius) * 0.25f;
                    glow += 0.28f * std::exp(-std::fmax(d - radius, 0.0f) / 1.3f) * 0.25f;
                }
                const float fall = clamp01((y - 4.0f) / 24.0f);
                const Rgb face = rgb_mix(Rgb{1.0f, 1.0f, 1.0f}, Rgb{1.0f, 0.78f, 0.35f}, fall);
                const Rgb lit = rgb_mix(rgb_scale(face, 0.78f), Rgb{1, 1, 1}, centre * centre);
                const Rgb halo = rgb_scale(Rgb{1.0f, 0.45f, 0.15f}, glow * (1.0f - cover));
                // The cell's outer ring stays black so no cell edge shows when a word is added.
                const float edge = (x == 0 || y == 0 || x == 31 || y == 31) ? 0.0f : 1.0f;
                canvas_at(c, x, letter * 32 + y) = rgb_scale(rgb_add(rgb_scale(lit, cover), halo), edge);
            }
    }
    return c;
}

// The scroller: the show's words in pale blue-white on black. The strip wraps after 1680
// columns, so columns 1680-1999 repeat columns 0-319 and the wrap does not jump.
Canvas draw_scroll() {
    const int32_t period = 1680;
    const char* text = "tvk/win - O WAT IS HET VAN DAAG - TOCH EEN FEEST - NOU KNUL - ";
    const float advance = float(period) / float(strlen(text));
    Canvas c = canvas_make(2000, 40);
    const float radius = 2.3f;
    for (int32_t copy = 0; copy < 2; ++copy) {
        const TextLayout layout{text, 6.0f + copy * period, 6.0f, advance, 4.4f, 4.6f};
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 2000; ++x) {
                float cover = 0, glow = 0;
                for (int32_t s = 0; s < 4; ++s) {
                    const float d =
                        text_distance(layout, x + 0.25f + 0.5f * (s & 1), y + 0.25f + 0.5f * (s >> 1));
                    cover += clamp01(radius - d + 0.5f) * 0.25f;
                    glow += 0.22f * std::exp(-std::fmax(d - radius, 0.0f) / 2.0f) * 0.25f;
                }
                const float shade = 1.0f - 0.35f * clamp01((y - 6.0f) / 28.0f);
                const Rgb ink = rgb_add(rgb_scale(Rgb{0.86f, 0.93f, 1.0f}, cover * shade),
                                        rgb_scale(Rgb{0.25f, 0.45f, 0.9f}, glow * (1.0f - cover)));
                Rgb& p = canvas_at(c, x, y);
                p = rgb_screen(p, ink);
            }
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: show_lettering OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = canvas_save_jpeg(draw_font(), folder + "/font.jpg", 95);
    ok = canvas_save_jpeg(draw_scroll(), folder + "/scroll.jpg", 95) && ok;
    return ok ? 0 : 1;
}

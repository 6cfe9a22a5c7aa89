// Caption words: the lyric and greeting word lists, their tables by row and the additive glyph blit.
#include "player/scenes/caption.h"

#include "player/resources/texture.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/runtime/tables.h"
#include "player/scenes/scene_rows.h"

#include <cstring>

namespace {

constexpr int32_t GLYPH = 32;
constexpr int32_t WORD_BYTES = 30;
constexpr int32_t CAPTION_Y = 164;

// The entries are indexed by the word numbers that lyric_spans holds.
constexpr const char* lyric_words[20] = {"JA",   "RIG", "ON",   "ZE",   "LIE", "VE",   "TEK",
                                         "MORV", "ANE", "IS",   " ",    "O",   "WAT",  "IS",
                                         "HET",  "VAN", "DAAG", "TOCH", "EEN", "FEEST"};

constexpr const char* greeting_words[8] = {"NOU", "KNUL", "GE", "FE", "LI", "CI", "TEERD", "      "};
// A blank word starts with a space, and caption_glyph_blit draws nothing for a space, so choosing
// the blank word clears the caption.
static_assert(lyric_words[lyric_blank_word][0] == ' ' && greeting_words[greeting_blank_word][0] == ' ');

// Builds a row-to-word table at compile time. A row that no span covers keeps word 0, and on
// overlapping spans the later span wins. A span past N writes out of bounds in a constant
// expression, so it fails to compile.
template <int32_t N, size_t S> constexpr auto table_from(const RowSpan (&spans)[S]) {
    struct Table {
        int32_t entry[N];
    } table{};
    for (const RowSpan& span : spans)
        for (int32_t row = span.first; row <= span.last; ++row) table.entry[row] = span.word;
    return table;
}

constexpr auto lyric_table = table_from<128>(lyric_spans);
constexpr auto greeting_table = table_from<64>(greeting_spans);

// Stays null until lyric_caption_init runs; caption_glyph_blit draws nothing while it is null.
const uint32_t* font;
char* lyric_list[20];
char* greeting_list[8];
bool row4_flag;

// Each word is copied into its own 30-byte buffer, cut to 29 characters and always terminated.
void word_list_fill(char** list, const char* const* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        list[i] = new char[WORD_BYTES];
        std::strncpy(list[i], words[i], WORD_BYTES - 1);
        list[i][WORD_BYTES - 1] = '\0';
    }
}

// A word of n glyphs is 32n pixels wide, so starting at 160 - 16n centres it on column 160. For
// "MORV", n = 4, it spans columns 96 to 223.
void word_draw(const char* word, uint32_t* pixels) {
    const int32_t n = int32_t(std::strlen(word));
    for (int32_t k = 0; k < n; ++k) caption_glyph_blit(160 - 16 * n + GLYPH * k, CAPTION_Y, word[k], pixels);
}

} // namespace

void lyric_caption_init() {
    word_list_fill(lyric_list, lyric_words, 20);
    int32_t width, height;
    font = texture_load("font.jpg", &width, &height);
    // Glyph c starts at pixel (c - 'A') * 1024, so the picture must be 32 wide and hold 26 cells.
    if (width != GLYPH || height < 26 * GLYPH)
        fatal_error("font.jpg is %dx%d, expected %dx%d", width, height, GLYPH, 26 * GLYPH);
}

void greeting_caption_init() {
    word_list_fill(greeting_list, greeting_words, 8);
}

void caption_glyph_blit(int32_t x, int32_t y, char ch, uint32_t* pixels) {
    // Any glyph that does not fit wholly inside the frame is dropped whole, not clipped.
    if (ch == ' ' || ch < 'A' || ch > 'Z' || !font) return;
    if (x < 0 || y < 0 || x + GLYPH > fb_width || y + GLYPH > fb_height) return;
    // Glyphs are stacked top to bottom, 1024 pixels each, so 'C' starts at pixel 2048.
    const uint32_t* src = font + (ch - 'A') * GLYPH * GLYPH;
    uint32_t* dst = pixels + y * fb_width + x;
    for (int32_t row = 0; row < GLYPH; ++row, dst += fb_width, src += GLYPH)
        add_saturated_row(dst, src, GLYPH);
}

void lyric_caption_draw_first(uint32_t* pixels) {
    const uint32_t r = music_row;
    // lyric_list[0] is null until lyric_caption_init has run, and then nothing is drawn.
    if (r >= 128 || !lyric_list[0]) return;
    word_draw(lyric_list[lyric_table.entry[r]], pixels);
}

void lyric_caption_draw_second(uint32_t* pixels) {
    // The second half of the table serves rows 0 to 63. The sum is taken in 64 bits so that a huge
    // row cannot wrap below 128; row 64 or higher draws nothing.
    const uint64_t i = uint64_t(music_row) + 64;
    if (i >= 128 || !lyric_list[0]) return;
    word_draw(lyric_list[lyric_table.entry[i]], pixels);
}

void greeting_caption_skip() {
    // Seen frames call this from greeting_caption_draw, so the flag is set the same way whether a
    // frame is seen or played unseen.
    if (music_row == 4) row4_flag = true;
}

void greeting_caption_draw(uint32_t* pixels) {
    const uint32_t r = music_row;
    greeting_caption_skip();
    // Rows 0 to 2 draw only until row 4 has been met; rows 64 and above never draw.
    if (r >= 64 || (r < 3 && row4_flag) || !greeting_list[0]) return;
    word_draw(greeting_list[greeting_table.entry[r]], pixels);
}

void greeting_caption_reset() {
    row4_flag = false;
}

// Caption words: layout, the additive glyph blit, the row tables and the greeting's row-4 flag.
#include "player/resources/texture.h"
#include "player/runtime/music.h"
#include "player/scenes/caption.h"
#include "tests/scenes/scenes_2d_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every glyph: the top 16 rows white, the bottom 16 black (uniform blocks decode exactly).
uint32_t font_colour(int, int y) {
    return (y % 32) < 16 ? 0xFFFFFF : 0x000000;
}

struct CaptionTest : ::testing::Test {
    TempDir folder;
    EffectRuntime runtime;
    void SetUp() override {
        picture_write("font.jpg", 32, 832, font_colour);
        effect_runtime_start(&runtime);
        lyric_caption_init();
        greeting_caption_init();
        greeting_caption_reset();
    }
    uint32_t at(int x, int y) const { return runtime.frame[y * 320 + x]; }
    // The columns where the word drawn on a black frame lit its glyphs' top row.
    std::pair<int, int> lit_columns() const {
        int first = -1, last = -1;
        for (int x = 0; x < 320; ++x)
            if (at(x, 164) != 0) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    void clear() { std::fill(runtime.frame.begin(), runtime.frame.end(), 0); }
};

// Blank words within the tables are rows of EveryRowDrawsItsOwnWordWithItsOwnGlyphs.
TEST_F(CaptionTest, RowsOutsideTheTablesDrawNothing) {
    std::fill(runtime.frame.begin(), runtime.frame.end(), 0x00123456);
    const std::vector<uint32_t> before = runtime.frame;
    const struct {
        void (*draw)(uint32_t*);
        uint32_t row;
    } cases[] = {{lyric_caption_draw_second, 64},
                 {lyric_caption_draw_first, 128},
                 {greeting_caption_draw, 64},
                 {lyric_caption_draw_first, 0xFFFFFFC0}};
    for (const auto& c : cases) {
        music_row = c.row;
        c.draw(runtime.frame.data());
        ASSERT_EQ(runtime.frame, before) << "row " << c.row;
    }
}

TEST_F(CaptionTest, GlyphPixelsAddAndSaturate) {
    const struct {
        uint32_t below;
        int glyph_row;
        uint32_t after;
    } cases[] = {
        {0x00123456, 20, 0x00123456}, // black glyph pixel: unchanged
        {0x00123456, 0, 0x00FFFFFF},  // white glyph pixel: white
        {0x00000000, 0, 0x00FFFFFF},
    };
    for (const auto& c : cases) {
        std::fill(runtime.frame.begin(), runtime.frame.end(), c.below);
        caption_glyph_blit(10, 20, 'Q', runtime.frame.data());
        EXPECT_EQ(at(10, 20 + c.glyph_row), c.after);
        EXPECT_EQ(at(9, 20 + c.glyph_row), c.below);
    }
    // A grey glyph adds channel by channel and saturates at 255.
    picture_write("font.jpg", 32, 832, [](int, int) { return 0x808080u; });
    lyric_caption_init();
    int32_t w, h;
    const uint32_t grey = texture_load("font.jpg", &w, &h)[0] & 0xFF;
    std::fill(runtime.frame.begin(), runtime.frame.end(), 0x00F01020);
    caption_glyph_blit(0, 0, 'A', runtime.frame.data());
    EXPECT_EQ(at(0, 0), 0x00FF0000u | (0x10 + grey) << 8 | (0x20 + grey));
}

TEST_F(CaptionTest, GreetingRowFourFlag) {
    const struct {
        uint32_t row;
        bool drawn;
    } sequence[] = {{0, true},  {3, true}, {4, true},  {0, false},
                    {2, false}, {3, true}, {62, true}, {63, true}};
    for (const auto& step : sequence) {
        clear();
        music_row = step.row;
        greeting_caption_draw(runtime.frame.data());
        EXPECT_EQ(lit_columns().first >= 0, step.drawn) << "row " << step.row;
    }
}

TEST_F(CaptionTest, GlyphsThatWouldLeaveTheFrameAreSkipped) {
    std::fill(runtime.frame.begin(), runtime.frame.end(), 0);
    const struct {
        int x, y;
        char ch;
    } cases[] = {{300, 0, 'A'}, {-1, 0, 'A'}, {0, 169, 'A'}, {0, -5, 'A'},
                 {0, 0, '#'},   {0, 0, 'a'},  {0, 0, '\0'}};
    for (const auto& c : cases) caption_glyph_blit(c.x, c.y, c.ch, runtime.frame.data());
    for (uint32_t p : runtime.frame) ASSERT_EQ(p, 0u);
    caption_glyph_blit(288, 168, 'A', runtime.frame.data()); // the last place that fits
    EXPECT_EQ(at(319, 168), 0xFFFFFFu);
}

// A font whose 26 glyphs all differ: glyph c is grey 4 + 9c + 2 * (its row / 8), so that a glyph
// drawn on black names its letter, and a glyph taken a few rows off shows in its pixels.
uint32_t letter_colour(int, int y) {
    const uint32_t grey = uint32_t(4 + 9 * (y / 32) + 2 * ((y % 32) / 8));
    return grey << 16 | grey << 8 | grey;
}

struct RowWord {
    int first, last;
    const char* word; // "" for a blank word
};

// The rows of each table and their words.
const RowWord lyric_first_rows[] = {
    {0, 2, "JA"},    {3, 9, "RIG"},   {10, 14, ""},     {15, 16, "ON"},  {17, 18, "ZE"}, {19, 20, "LIE"},
    {21, 22, "VE"},  {23, 24, "TEK"}, {25, 26, "MORV"}, {27, 28, "ANE"}, {29, 30, "IS"}, {31, 34, "JA"},
    {35, 40, "RIG"}, {41, 46, ""},    {47, 50, "JA"},   {51, 56, "RIG"}, {57, 63, ""},
};
const RowWord lyric_second_rows[] = {
    {0, 2, "JA"},    {3, 9, "RIG"},    {10, 10, ""},     {11, 12, "TEK"}, {13, 14, "IS"},    {15, 18, "JA"},
    {19, 25, "RIG"}, {26, 26, ""},     {27, 28, "O"},    {29, 30, "WAT"}, {31, 34, "IS"},    {35, 37, "HET"},
    {38, 38, "VAN"}, {39, 40, "DAAG"}, {41, 42, "TOCH"}, {43, 44, "EEN"}, {45, 50, "FEEST"}, {51, 63, ""},
};
const RowWord greeting_rows[] = {
    {0, 3, "NOU"},  {4, 6, "KNUL"},    {7, 7, "GE"}, {8, 9, "FE"},    {10, 11, "LI"},
    {12, 13, "CI"}, {14, 17, "TEERD"}, {18, 61, ""}, {62, 63, "NOU"},
};

template <size_t N> std::string word_of_row(const RowWord (&rows)[N], int row) {
    for (const RowWord& r : rows)
        if (row >= r.first && row <= r.last) return r.word;
    return "(no row)";
}

// The word a draw left on a black frame, read glyph by glyph; "?" where a glyph is not one of
// the font's 32 x 32 cells, lies off the places centred on column 160 from row 164, or anything
// else on the frame was lit.
std::string word_read(const std::vector<uint32_t>& frame, const uint32_t* font) {
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        if (frame[164 * 320 + x] != 0) {
            if (first < 0) first = x;
            last = x;
        }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (frame[y * 320 + x] != 0 && (first < 0 || y < 164 || y >= 196 || x < first || x > last))
                return "?";
    if (first < 0) return "";
    const int n = (last - first + 1) / 32;
    if ((last - first + 1) % 32 != 0 || first != 160 - 16 * n) return "?";
    std::string word;
    for (int k = 0; k < n; k++) {
        const int x0 = first + 32 * k;
        const int c = int((frame[166 * 320 + x0 + 2] & 255) - 3) / 9;
        if (c < 0 || c > 25) return word + "?";
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (frame[(164 + y) * 320 + x0 + x] != font[c * 1024 + y * 32 + x]) return word + "?";
        word += char('A' + c);
    }
    return word;
}

TEST_F(CaptionTest, EveryRowDrawsItsOwnWordWithItsOwnGlyphs) {
    picture_write("font.jpg", 32, 832, letter_colour);
    lyric_caption_init();
    int32_t w, h;
    const uint32_t* font = texture_load("font.jpg", &w, &h);
    for (int row = 0; row < 128; row++) {
        clear();
        music_row = uint32_t(row);
        lyric_caption_draw_first(runtime.frame.data());
        const std::string expected =
            row < 64 ? word_of_row(lyric_first_rows, row) : word_of_row(lyric_second_rows, row - 64);
        ASSERT_EQ(word_read(runtime.frame, font), expected) << "first half, row " << row;
    }
    for (int row = 0; row < 64; row++) {
        clear();
        music_row = uint32_t(row);
        lyric_caption_draw_second(runtime.frame.data());
        ASSERT_EQ(word_read(runtime.frame, font), word_of_row(lyric_second_rows, row))
            << "second half, row " << row;
    }
    // Rows in order: the flag set at row 4 hides nothing that follows.
    for (int row = 0; row < 64; row++) {
        clear();
        music_row = uint32_t(row);
        greeting_caption_draw(runtime.frame.data());
        ASSERT_EQ(word_read(runtime.frame, font), word_of_row(greeting_rows, row)) << "greeting, row " << row;
    }
}

TEST_F(CaptionTest, AFontOfTheWrongSizeIsAFatalError) {
    picture_write("font.jpg", 32, 800, font_colour);
    EXPECT_EQ(fatal_message([] { lyric_caption_init(); }), "font.jpg is 32x800, expected 32x832");
    picture_write("font.jpg", 64, 832, font_colour);
    EXPECT_EQ(fatal_message([] { lyric_caption_init(); }), "font.jpg is 64x832, expected 32x832");
}

} // namespace

// Caption words: layout, the additive glyph blit, the row tables and the greeting's row-4 flag.
#include "player/resources/texture.h"
#include "player/runtime/music.h"
#include "player/scenes/caption.h"
#include "tests/scenes/scenes_2d_support.h"

#include <gtest/gtest.h>

namespace {

// Every glyph: the top 16 rows white, the bottom 16 black (uniform blocks decode exactly).
uint32_t font_colour(int, int y) { return (y % 32) < 16 ? 0xFFFFFF : 0x000000; }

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

TEST_F(CaptionTest, WordsAreCentredOnColumn160AtRow164) {
    const struct {
        void (*draw)(uint32_t*);
        uint32_t row;
        int first, last;
    } cases[] = {
        {greeting_caption_draw, 14, 80, 239},      // "TEERD"
        {lyric_caption_draw_second, 45, 80, 239},  // "FEEST"
        {lyric_caption_draw_second, 27, 144, 175}, // "O"
        {lyric_caption_draw_second, 0, 128, 191},  // "JA", table entry 64
        {lyric_caption_draw_first, 25, 96, 223},   // "MORV"
    };
    for (const auto& c : cases) {
        clear();
        music_row = c.row;
        c.draw(runtime.frame.data());
        EXPECT_EQ(lit_columns(), std::make_pair(c.first, c.last)) << "row " << c.row;
        EXPECT_EQ(at(c.first, 163), 0u);
        EXPECT_EQ(at(c.first, 179), 0xFFFFFFu); // glyph row 15
        EXPECT_EQ(at(c.first, 180), 0u);        // glyph row 16, black
        EXPECT_EQ(at(c.first, 196), 0u);
    }
}

TEST_F(CaptionTest, BlankWordsAndRowsOutsideTheTablesDrawNothing) {
    std::fill(runtime.frame.begin(), runtime.frame.end(), 0x00123456);
    const std::vector<uint32_t> before = runtime.frame;
    const struct {
        void (*draw)(uint32_t*);
        uint32_t row;
    } cases[] = {{lyric_caption_draw_first, 10},  {lyric_caption_draw_first, 60},   {lyric_caption_draw_second, 10},
                 {lyric_caption_draw_second, 64}, {lyric_caption_draw_first, 128},  {greeting_caption_draw, 18},
                 {greeting_caption_draw, 61},     {greeting_caption_draw, 64},      {lyric_caption_draw_first, 0xFFFFFFC0}};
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
    } sequence[] = {{0, true}, {3, true}, {4, true}, {0, false}, {2, false}, {3, true}, {62, true}, {63, true}};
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
    } cases[] = {{300, 0, 'A'}, {-1, 0, 'A'}, {0, 169, 'A'}, {0, -5, 'A'}, {0, 0, '#'}, {0, 0, 'a'}, {0, 0, '\0'}};
    for (const auto& c : cases) caption_glyph_blit(c.x, c.y, c.ch, runtime.frame.data());
    for (uint32_t p : runtime.frame) ASSERT_EQ(p, 0u);
    caption_glyph_blit(288, 168, 'A', runtime.frame.data()); // the last place that fits
    EXPECT_EQ(at(319, 168), 0xFFFFFFu);
}

TEST_F(CaptionTest, AFontOfTheWrongSizeIsAFatalError) {
    picture_write("font.jpg", 32, 800, font_colour);
    EXPECT_EQ(fatal_message([] { lyric_caption_init(); }), "font.jpg is 32x800, expected 32x832");
    picture_write("font.jpg", 64, 832, font_colour);
    EXPECT_EQ(fatal_message([] { lyric_caption_init(); }), "font.jpg is 64x832, expected 32x832");
}

} // namespace

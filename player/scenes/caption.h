// Caption words: one big word at a time, chosen by the music row, added over the frame.
#pragma once

#include "player/scenes/scene_layer.h"

#include <cstdint>

// Loads the font "font.jpg" (26 glyphs of 32x32, A to Z from the top) and the lyric words.
void lyric_caption_init();

// The greeting words; the font comes from lyric_caption_init.
void greeting_caption_init();

// Adds the glyph of ch with its top-left corner at (x, y). Spaces draw nothing; a character
// other than A to Z, or a glyph that would leave the frame, is skipped.
void caption_glyph_blit(int32_t x, int32_t y, char ch, uint32_t* pixels);

// Draw the word the current music row selects, centred on column 160 at row 164.
void lyric_caption_draw_first(uint32_t* pixels);
void lyric_caption_draw_second(uint32_t* pixels);
void greeting_caption_draw(uint32_t* pixels);
inline constexpr SceneLayer lyric_caption_first_layer = {lyric_caption_init, lyric_caption_draw_first};
inline constexpr SceneLayer lyric_caption_second_layer = {lyric_caption_init, lyric_caption_draw_second};
// The row-4 flag of a frame played unseen.
void greeting_caption_skip();
inline constexpr SceneLayer greeting_caption_layer = {greeting_caption_init, greeting_caption_draw,
                                                      greeting_caption_skip};

// Forgets the greeting's row-4 flag (tests).
void greeting_caption_reset();

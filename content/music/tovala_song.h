// The show's music "tovala.s3m": an order list in A minor, arranged against the show's rows and
// stretch positions.
#pragma once

#include "content/s3m/s3m_writer.h"
#include "player/scenes/stretch_positions.h"

#include <cstdint>

// Channels of the arrangement.
inline constexpr int32_t CHANNEL_DRUM = 0;  // kick and toms: the beat the pictures follow
inline constexpr int32_t CHANNEL_SNARE = 1; // snare, rolls and fills
inline constexpr int32_t CHANNEL_HATS = 2;
inline constexpr int32_t CHANNEL_BASS = 3;
inline constexpr int32_t CHANNEL_PAD = 4; // three channels, one a chord voice
inline constexpr int32_t CHANNEL_LEAD = 7;
inline constexpr int32_t CHANNEL_KEYS = 8; // arpeggios, stabs and the lead's harmony
inline constexpr int32_t CHANNEL_FX = 9;   // crashes and risers
inline constexpr int32_t MUSIC_CHANNELS = 10;

inline constexpr uint8_t MUSIC_SPEED = 6;
inline constexpr uint8_t MUSIC_TEMPO = 132; // a row lasts 15 / 132 s, an order of 64 rows 7.27 s
inline constexpr int32_t MUSIC_ORDERS = show_positions.greeting_order + 1; // the greeting is the last

// The song whose scenes take the orders the positions give them, one pattern an order: each scene
// its orders from its first up to the next scene's, its builds and ends on the rows named there.
S3mSong tovala_song(const StretchPositions& at = show_positions);

// The drums of a scene that jumps on the rows where marks is nonzero, as the song writes them into
// its patterns; a mark near the end also looks at the first rows of marks, as of the next order.
void beat_drums_write(S3mPattern& pattern, const int32_t (&marks)[64], int32_t hat_volume);

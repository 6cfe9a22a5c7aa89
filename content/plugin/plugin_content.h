// The plug-in content tool's pieces: the 15 pictures and the music, drawn and composed in memory.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int PICTURE_SIZE = 128;
inline constexpr int PICTURE_TOTAL = 15;

// Picture index (0 to 14) as a complete 24-bit TGA file of 128x128, rows bottom first.
std::vector<uint8_t> picture_tga(int index);

// The music as a complete RIFF WAVE file: 44100 Hz, 2 channels, 16 bits.
std::vector<uint8_t> music_wave();

// The plug-in content tool's pieces: the 15 pictures and the music, drawn and composed in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int PICTURE_SIZE = 128;
inline constexpr int PICTURE_TOTAL = 15;

// Picture index (0 to 14) as a complete 24-bit TGA file of 128x128, rows bottom first.
std::vector<uint8_t> picture_tga(int index);

inline constexpr int MUSIC_RATE = 44100;
inline constexpr int MUSIC_CHANNELS = 2;
// How the music is compressed: a Vorbis quality (-0.1 to 1) and the lowpass in kHz (0 for the
// quality's own).
struct VorbisSettings {
    float quality;
    double lowpass_khz;
};
// The settings the music is carried at. Below quality 0 the 5.6-11 kHz octave gains more than
// 1 dB of noise, and the quality's own 16 kHz lowpass takes more than 1 dB from the top octave;
// 0.05 rather than 0 keeps a quarter dB in hand against a change of the encoder.
inline constexpr VorbisSettings MUSIC_VORBIS = {0.05f, 18.0};

// The music as interleaved 16-bit stereo frames at 44100 Hz.
std::vector<int16_t> music_samples();

// Samples as a complete RIFF WAVE file of 16 bits.
std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples, int channels, int rate);

// Interleaved 16-bit frames as a complete Ogg Vorbis stream; empty when the encoder refuses the
// layout or the settings.
std::vector<uint8_t> vorbis_encode(const int16_t* samples, size_t frames, int channels, int rate,
                                   const VorbisSettings& settings);

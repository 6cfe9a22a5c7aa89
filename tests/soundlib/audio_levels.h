// How music sounds, measured for comparing a decoded stream with its original: the loudness and
// the level of each octave band over a stretch, and the same bands second by second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int OCTAVE_BANDS = 10; // centred on 31.5 Hz ... 16 kHz

using BandLevels = std::array<double, OCTAVE_BANDS>; // dB of full scale

struct AudioLevels {
    double loudness;                 // dB of full scale, both channels' mean square
    BandLevels bands;                // over the whole stretch
    std::vector<BandLevels> seconds; // one row a second: the spectrogram
};

// The levels of frames of interleaved 16-bit stereo at rate, from windowed 4096-point spectra.
AudioLevels audio_levels(const int16_t* stereo, size_t frames, int rate);

// The level of (decoded - original) against the original, in dB: how far apart the waves are,
// sample by sample.
double difference_level(const int16_t* original, const int16_t* decoded, size_t samples);

// Interleaved 16-bit samples from little-endian bytes.
std::vector<int16_t> samples_read(const uint8_t* bytes, size_t samples);

// 16-bit PCM RIFF WAVE files written: the one header layout every writer of music uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The bytes before the samples: RIFF, WAVE, a 16-byte "fmt " chunk and the "data" chunk's head.
inline constexpr size_t WAVE_HEADER_BYTES = 44;

// The largest sample data a RIFF length can count.
inline constexpr uint64_t WAVE_DATA_LIMIT = 0xFFFFFFFFull - (WAVE_HEADER_BYTES - 8);

// Fills header with the head of a file of data_bytes bytes of 16-bit samples, channels
// interleaved at rate frames a second.
void wave_header_write(uint8_t* header, int32_t channels, int32_t rate, uint32_t data_bytes);

// Stores count samples little-endian whatever the machine: 2 * count bytes at out.
void wave_samples_write(const int16_t* samples, size_t count, uint8_t* out);

// Writes a whole file of frames frames of channels interleaved samples at rate: the one music
// writer of both programs' captures. False with errno set when it does not fit a RIFF length
// (EFBIG) or a write fails; the caller closes the file.
bool wave_file_write(std::FILE* file, const int16_t* samples, int64_t frames, int32_t channels, int32_t rate);

// Small modules for the music tests, written with the S3M writer.
#pragma once

#include "content/s3m/s3m_writer.h"

#include <cstdint>
#include <vector>

inline constexpr uint32_t TEST_RATE = 44100;

// Frames of one tick at the mixing rate: a tick lasts 2.5 s / tempo.
inline constexpr int64_t tick_frames(int32_t tempo) {
    return TEST_RATE * 5 / (2 * tempo);
}

// A looped sine of one period in `length` samples, at full scale.
S3mInstrument sine_instrument(bool sixteen_bit, int32_t length);

// `pattern_count` patterns played in that order; channel 0 starts a looped sine on the first row
// and holds it, so the song sounds from start to end.
S3mSong steady_song(uint8_t speed, uint8_t tempo, int32_t pattern_count);

// Puts an effect on a row of channel 1 of a pattern.
void put_effect(S3mSong& song, int32_t pattern, int32_t row, char letter, uint8_t parameter);

// Virtual clock helpers: advance until exactly `frames` frames at TEST_RATE have elapsed since
// virtual time 0.
void advance_to_frame(int64_t frames);
int64_t virtual_frame();

// Reads a little-endian value out of a byte buffer.
uint32_t read_u32(const uint8_t* bytes);
uint16_t read_u16(const uint8_t* bytes);

std::vector<uint8_t> read_file(const char* path);

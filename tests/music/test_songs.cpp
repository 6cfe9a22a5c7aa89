// Small modules for the music tests, and virtual clock helpers.
#include "tests/music/test_songs.h"

#include "platform/clock.h"

#include <cmath>
#include <cstdio>

// One sine period over `length` samples, rounded to peaks of 32000 or 126, looped end to end; with
// length 64, sample 16 is 32000.
S3mInstrument sine_instrument(bool sixteen_bit, int32_t length) {
    S3mInstrument instrument;
    instrument.name = "sine";
    instrument.sixteen_bit = sixteen_bit;
    for (int32_t i = 0; i < length; ++i) {
        double s = std::sin(2.0 * M_PI * i / length);
        if (sixteen_bit)
            instrument.samples16.push_back(int16_t(std::lround(s * 32000)));
        else
            instrument.samples8.push_back(int8_t(std::lround(s * 126)));
    }
    instrument.loop = true;
    instrument.loop_start = 0;
    instrument.loop_end = uint32_t(length);
    return instrument;
}

// Only row 0, channel 0 holds a note; pattern_count must be at least 1, since pattern 0 is
// written.
S3mSong steady_song(uint8_t speed, uint8_t tempo, int32_t pattern_count) {
    S3mSong song;
    song.title = "steady";
    song.initial_speed = speed;
    song.initial_tempo = tempo;
    song.channel_count = 4;
    song.instruments.push_back(sine_instrument(true, 64));
    song.patterns.resize(size_t(pattern_count));
    for (int32_t i = 0; i < pattern_count; ++i) song.orders.push_back(uint8_t(i));
    S3mCell& first = song.patterns[0].cells[0][0];
    first.note = s3m_note(5, 0); // 261.6 Hz
    first.instrument = 1;
    first.volume = 64;
    return song;
}

// Only the effect and parameter change; the cell's note, instrument and volume stay as they were.
void put_effect(S3mSong& song, int32_t pattern, int32_t row, char letter, uint8_t parameter) {
    S3mCell& cell = song.patterns[size_t(pattern)].cells[row][1];
    cell.effect = s3m_effect(letter);
    cell.parameter = parameter;
}

// Rounds down through whole microseconds: 23 us gives 23 x 44100 / 1000000 = 1 frame.
int64_t virtual_frame() {
    int64_t us = perf_counter() * 1000000 / perf_frequency();
    return us * TEST_RATE / 1000000;
}

void advance_to_frame(int64_t frames) {
    int64_t now_us = perf_counter() * 1000000 / perf_frequency();
    // The first microsecond at which `frames` whole frames have elapsed.
    int64_t target_us = (frames * 1000000 + TEST_RATE - 1) / TEST_RATE;
    // For frames = 1 the target is 23 us, which reads as 1 frame where 22 us reads as 0; a target
    // already passed leaves the clock alone.
    if (target_us > now_us) clock_advance(uint64_t(target_us - now_us));
}

uint32_t read_u32(const uint8_t* bytes) {
    // The top byte is widened first so a value of 128 or more does not shift into an int's sign
    // bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
}

uint16_t read_u16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

std::vector<uint8_t> read_file(const char* path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path, "rb");
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    if (!file) return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

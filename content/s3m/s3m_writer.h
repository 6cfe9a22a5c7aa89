// S3M module writer: a song described as records (header, orders, sampled instruments and
// patterns of notes) is laid out as the bytes of a Scream Tracker 3 module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t S3M_ROWS = 64;
inline constexpr int32_t S3M_MAX_CHANNELS = 32;

// Cell values meaning "nothing here".
inline constexpr uint8_t S3M_NO_NOTE = 255;
inline constexpr uint8_t S3M_NOTE_OFF = 254;
inline constexpr uint8_t S3M_NO_VOLUME = 255;

// Order list values: a marker that playback skips, and the end of the song.
inline constexpr uint8_t S3M_ORDER_SKIP = 254;
inline constexpr uint8_t S3M_ORDER_END = 255;

// The effect column: letter A is 1, B is 2 ... (S3M numbers its commands by letter).
inline constexpr uint8_t s3m_effect(char letter) {
    return uint8_t(letter - 'A' + 1);
}

// A note as the module stores it: octave in the high nibble, semitone (0 = C) in the low one.
inline constexpr uint8_t s3m_note(int32_t octave, int32_t semitone) {
    return uint8_t((octave << 4) | semitone);
}

struct S3mCell {
    uint8_t note = S3M_NO_NOTE;
    uint8_t instrument = 0;         // 1-based, 0 for none
    uint8_t volume = S3M_NO_VOLUME; // 0..64
    uint8_t effect = 0;             // s3m_effect('A')..., 0 for none
    uint8_t parameter = 0;
};

struct S3mPattern {
    S3mCell cells[S3M_ROWS][S3M_MAX_CHANNELS];
};

// A sampled instrument: 8-bit or 16-bit signed mono PCM (only the vector matching the width is
// written).
struct S3mInstrument {
    std::string name;      // up to 27 characters kept
    std::string file_name; // up to 12 characters kept
    bool sixteen_bit = false;
    std::vector<int8_t> samples8;
    std::vector<int16_t> samples16;
    bool loop = false;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0; // one past the last looped sample
    uint8_t volume = 64;
    uint32_t c2_speed = 8363; // playback rate of the note C-4
};

struct S3mSong {
    std::string title;           // up to 27 characters kept
    uint8_t initial_speed = 6;   // ticks a row
    uint8_t initial_tempo = 125; // beats a minute (2.5 s / tempo a tick)
    uint8_t global_volume = 64;
    uint8_t master_volume = 48; // 0..127, written with the stereo bit set
    int32_t channel_count = 4;  // channels in use, 1..32
    // Pan of each channel in use, 0 (left) .. 15 (right); empty: alternate left and right.
    std::vector<uint8_t> channel_pan;
    std::vector<uint8_t> orders; // pattern numbers, S3M_ORDER_SKIP or S3M_ORDER_END
    std::vector<S3mInstrument> instruments;
    std::vector<S3mPattern> patterns;
};

// The module's bytes. Values out of the format's range (more than 32 channels, a loop past the
// end of the sample, more than 255 orders...) are clamped to what the format can hold. Empty when
// the song is too large for the format's pointers: every instrument header and pattern must start
// within the first 1 MiB, every sample within the first 256 MiB.
std::vector<uint8_t> s3m_write(const S3mSong& song);

// Writes the module to a file; false, with the reason in error, when the song is too large for
// the format or the file cannot be written (nothing is left at path then).
bool s3m_save(const S3mSong& song, const char* path, std::string* error);

// S3M module writer: header, order list, parapointers, instrument headers, packed patterns and
// sample data, each block on a 16-byte paragraph as the format's pointers require.
#include "content/s3m/s3m_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

// Instrument headers and patterns are found through 16-bit paragraph numbers, sample data
// through 24-bit ones.
constexpr uint32_t LAST_SHORT_PARAGRAPH = 0xFFFF;
// A 24-bit paragraph number reaches 256 MiB.
constexpr uint32_t LAST_SAMPLE_PARAGRAPH = 0xFFFFFF;

void put_u16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    put_u16(out, at, value & 0xFFFF);
    put_u16(out, at + 2, value >> 16);
}

// Copies at most field − 1 bytes and writes no terminator; it relies on out already being zero
// there, so a 30-character title in a 28-byte field keeps 27 characters.
void put_text(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t field) {
    // One byte of the field stays NUL so readers always find the end.
    size_t n = std::min(text.size(), field - 1);
    std::copy(text.begin(), text.begin() + n, out.begin() + at);
}

// Pads to the next paragraph and returns its number.
uint32_t align_paragraph(std::vector<uint8_t>& out) {
    // Rounds the size up to a multiple of 16 with zero bytes, e.g. 100 becomes 112, giving
    // paragraph 7.
    out.resize((out.size() + 15) & ~size_t(15), 0);
    return uint32_t(out.size() >> 4);
}

uint32_t sample_count(const S3mInstrument& instrument) {
    return uint32_t(instrument.sixteen_bit ? instrument.samples16.size() : instrument.samples8.size());
}

// Fills an 80-byte header whose bytes 13 to 15, the sample paragraph, are left for s3m_write to
// patch once the sample data is placed.
void write_instrument_header(std::vector<uint8_t>& out, size_t at, const S3mInstrument& instrument) {
    uint32_t length = sample_count(instrument);
    // The loop end is clamped to the sample's length; a loop with no room after the clamp is
    // dropped and both loop points are stored as 0. Length 1000 with loop 200 to 5000 stores 200
    // to 1000.
    uint32_t loop_end = std::min(instrument.loop_end, length);
    bool loop = instrument.loop && instrument.loop_start < loop_end;
    out[at] = 1; // a sampled instrument
    put_text(out, at + 1, instrument.file_name, 13);
    put_u32(out, at + 16, length);
    put_u32(out, at + 20, loop ? instrument.loop_start : 0);
    put_u32(out, at + 24, loop ? loop_end : 0);
    out[at + 28] = std::min<uint8_t>(instrument.volume, 64);
    out[at + 31] = uint8_t((loop ? 1 : 0) | (instrument.sixteen_bit ? 4 : 0));
    put_u32(out, at + 32, instrument.c2_speed);
    put_text(out, at + 48, instrument.name, 28);
    std::copy_n("SCRS", 4, out.begin() + at + 76);
}

// Reserves two bytes for the length, then writes each row as packed entries for its non-empty
// cells and a 0 byte; cells in channels at or beyond channels are never read.
void write_pattern(std::vector<uint8_t>& out, const S3mPattern& pattern, int32_t channels) {
    size_t start = out.size();
    out.resize(start + 2);
    for (int32_t row = 0; row < S3M_ROWS; ++row) {
        for (int32_t channel = 0; channel < channels; ++channel) {
            const S3mCell& cell = pattern.cells[row][channel];
            uint8_t what = 0;
            // A note or an instrument alone sets bit 32, and then both bytes are written.
            if (cell.note != S3M_NO_NOTE || cell.instrument != 0) what |= 32;
            if (cell.volume != S3M_NO_VOLUME) what |= 64;
            if (cell.effect != 0) what |= 128;
            if (what == 0) continue;
            out.push_back(uint8_t(what | channel));
            if (what & 32) {
                out.push_back(cell.note);
                out.push_back(cell.instrument);
            }
            if (what & 64) out.push_back(std::min<uint8_t>(cell.volume, 64));
            if (what & 128) {
                out.push_back(cell.effect);
                out.push_back(cell.parameter);
            }
        }
        out.push_back(0); // end of row
    }
    // The stored length counts its own two bytes.
    put_u16(out, start, uint32_t(out.size() - start));
}

} // namespace

std::vector<uint8_t> s3m_write(const S3mSong& song) {
    // Orders are capped at 254 and stored as an even count of at least 2, padded with
    // S3M_ORDER_END: 5 orders store 6, and 0 store 2.
    int32_t channels = std::clamp(song.channel_count, 1, S3M_MAX_CHANNELS);
    size_t order_count = std::min<size_t>(song.orders.size(), 254);
    size_t stored_orders = std::max<size_t>((order_count + 1) & ~size_t(1), 2); // kept even
    size_t instrument_count = std::min<size_t>(song.instruments.size(), 99);
    size_t pattern_count = std::min<size_t>(song.patterns.size(), 200);

    std::vector<uint8_t> out(96, 0);
    put_text(out, 0, song.title, 28);
    out[28] = 0x1A;
    out[29] = 16; // a Scream Tracker 3 module
    put_u16(out, 32, uint32_t(stored_orders));
    put_u16(out, 34, uint32_t(instrument_count));
    put_u16(out, 36, uint32_t(pattern_count));
    put_u16(out, 40, 0x1320); // made by tracker version 3.20
    put_u16(out, 42, 2);      // samples are stored unsigned
    std::copy_n("SCRM", 4, out.begin() + 44);
    out[48] = std::min<uint8_t>(song.global_volume, 64);
    out[49] = song.initial_speed;
    out[50] = song.initial_tempo;
    // Bit 7 marks the module as stereo.
    out[51] = uint8_t(0x80 | std::min<uint8_t>(song.master_volume, 127));
    out[53] = 252; // the panning table after the pointers holds each channel's pan

    auto pan_of = [&](int32_t channel) -> uint8_t {
        if (channel < int32_t(song.channel_pan.size()))
            return std::min<uint8_t>(song.channel_pan[channel], 15);
        // Channels without a given pan alternate 3 and 12, odd channels to the right.
        return (channel & 1) ? 12 : 3;
    };
    int32_t left = 0, right = 0;
    // Channels panned below 8 take left slots 0 to 7 in order and the rest right slots 8 to 15; a
    // ninth channel on one side reuses slot 7 or 15, and 255 disables unused channels.
    for (int32_t channel = 0; channel < S3M_MAX_CHANNELS; ++channel) {
        if (channel >= channels) {
            out[64 + channel] = 255;
        } else if (pan_of(channel) < 8) {
            out[64 + channel] = uint8_t(std::min(left++, 7));
        } else {
            out[64 + channel] = uint8_t(8 + std::min(right++, 7));
        }
    }

    for (size_t i = 0; i < stored_orders; ++i)
        out.push_back(i < order_count ? song.orders[i] : S3M_ORDER_END);
    // The two pointer tables are reserved as zeros and filled as each header and pattern is
    // placed.
    size_t instrument_pointers = out.size();
    size_t pattern_pointers = instrument_pointers + 2 * instrument_count;
    out.resize(pattern_pointers + 2 * pattern_count, 0);
    for (int32_t channel = 0; channel < S3M_MAX_CHANNELS; ++channel)
        out.push_back(channel < channels ? uint8_t(0x20 | pan_of(channel)) : 0);

    // Offsets of each header are kept so the sample pointers can be patched in after the patterns.
    std::vector<size_t> headers(instrument_count);
    for (size_t i = 0; i < instrument_count; ++i) {
        put_u16(out, instrument_pointers + 2 * i, align_paragraph(out));
        headers[i] = out.size();
        out.resize(out.size() + 80, 0);
        write_instrument_header(out, headers[i], song.instruments[i]);
    }
    // Patterns come before the sample data so that their 16-bit paragraph pointers reach them.
    for (size_t i = 0; i < pattern_count; ++i) {
        const uint32_t paragraph = align_paragraph(out);
        // Paragraph 0xFFFF starts just under 1 MiB; a pattern past it cannot be addressed, so the
        // whole module fails with an empty vector.
        if (paragraph > LAST_SHORT_PARAGRAPH) return {};
        put_u16(out, pattern_pointers + 2 * i, paragraph);
        write_pattern(out, song.patterns[i], channels);
    }
    for (size_t i = 0; i < instrument_count; ++i) {
        const S3mInstrument& instrument = song.instruments[i];
        const uint32_t paragraph = align_paragraph(out);
        if (paragraph > LAST_SAMPLE_PARAGRAPH) return {};
        // The 24-bit pointer is split with its high byte at offset 13 and its low 16 bits at 14,
        // e.g. paragraph 0x012345 stores 0x01 then 0x2345.
        out[headers[i] + 13] = uint8_t(paragraph >> 16);
        put_u16(out, headers[i] + 14, paragraph & 0xFFFF);
        if (instrument.sixteen_bit) {
            for (int16_t s : instrument.samples16) {
                // Flipping the top bit turns signed into unsigned: −32768 becomes 0 and 0 becomes
                // 0x8000; the 8-bit case maps −128 to 0 and 0 to 128.
                uint16_t u = uint16_t(s) ^ 0x8000;
                out.push_back(uint8_t(u));
                out.push_back(uint8_t(u >> 8));
            }
        } else {
            for (int8_t s : instrument.samples8) out.push_back(uint8_t(s) ^ 0x80);
        }
    }
    align_paragraph(out);
    return out;
}

bool s3m_save(const S3mSong& song, const char* path, std::string* error) {
    std::vector<uint8_t> bytes = s3m_write(song);
    // s3m_write returns an empty vector only when a pointer overflows, so empty is read as too
    // large.
    if (bytes.empty()) {
        *error = "the module is too large for the format: its patterns must start within 1 MiB and "
                 "its samples within 256 MiB";
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing is checked as well as writing, since buffered bytes may fail at close; a partial
    // file is removed, but nothing is removed when fopen failed.
    if (!file || std::fclose(file) != 0 || !written) {
        if (file) std::remove(path);
        *error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

// Fixtures for the archive and picture tests.
#include "tests/resources/resources_support.h"
#include "player/runtime/startup.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Builds inputs for the archive and LZ tests. fatal_message runs a function with the fatal-error
// hook pointed at fatal_catch, which longjmps back out carrying the message. StreamWriter
// assembles an LZ bit stream, reserving each tag byte in place among the literal bytes.
// archive_layout lays packed entries out behind a directory, while random_bytes and picture_rgb
// give repeatable data from a seed.
jmp_buf fatal_jump;
std::string fatal_text;

void fatal_catch(const char* message) {
    fatal_text = message;
    longjmp(fatal_jump, 1);
}

} // namespace

std::string fatal_message(const std::function<void()>& f) {
    fatal_text.clear();
    fatal_error_set_hook(fatal_catch);
    // setjmp returns 0 on the direct call, so f runs; after fatal_catch jumps back it returns 1
    // and f is skipped. The hook is cleared on both paths.
    if (setjmp(fatal_jump) == 0) f();
    fatal_error_set_hook(nullptr);
    return fatal_text;
}

void file_write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::vector<uint8_t> file_read(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    fclose(f);
    return bytes;
}

namespace {

void stream_bit(StreamWriter* w, int bit) {
    // When the current tag byte is full, a new one is reserved at the end of the output. Bytes
    // written by stream_byte afterwards therefore follow it. Bits fill from the top, so the first
    // of eight sets 0x80.
    if (w->bits_left == 0) {
        w->tag = w->bytes.size();
        w->bytes.push_back(0);
        w->bits_left = 8;
    }
    --w->bits_left;
    if (bit) w->bytes[w->tag] |= uint8_t(1 << w->bits_left);
}

} // namespace

void stream_bits(StreamWriter* w, const char* bits) {
    for (; *bits; ++bits) stream_bit(w, *bits == '1');
}

void stream_byte(StreamWriter* w, uint8_t byte) {
    w->bytes.push_back(byte);
}

// The top 1 bit is implied. Each lower bit is written as a pair: a flag that is 1 while more pairs
// follow, then the bit. For 3 (binary 11) that gives 01, for 2 it gives 00, and for 5 (101) it
// gives 10 01.
void stream_gamma(StreamWriter* w, uint32_t v) {
    int top = 31;
    while (!(v >> top)) --top;
    for (int j = top - 1; j >= 0; --j) {
        stream_bit(w, j > 0);
        stream_bit(w, (v >> j) & 1);
    }
}

namespace {

void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

} // namespace

// Packed bytes come first, then one 25-byte record per entry: a 13-byte zero-padded name, then
// three little-endian words. These are the distance from the directory's start back to the entry,
// the packed size and the unpacked size. A 16-bit count and a 6-byte trailer close the archive.
// With packed entries of 10 and 4 bytes, the directory starts at 14 and the distances are 14 and
// 4.
std::vector<uint8_t> archive_layout(const std::vector<RawEntry>& entries) {
    std::vector<uint8_t> out;
    std::vector<size_t> starts;
    for (const RawEntry& e : entries) {
        starts.push_back(out.size());
        out.insert(out.end(), e.packed.begin(), e.packed.end());
    }
    size_t directory = out.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t name[13] = {};
        memcpy(name, entries[i].name.data(), std::min<size_t>(13, entries[i].name.size()));
        out.insert(out.end(), name, name + 13);
        put_u32(&out, uint32_t(directory - starts[i]));
        put_u32(&out, uint32_t(entries[i].packed.size()));
        put_u32(&out, entries[i].size);
    }
    out.push_back(uint8_t(entries.size()));
    out.push_back(uint8_t(entries.size() >> 8));
    for (const char* s = "zozuzo"; *s; ++s) out.push_back(uint8_t(*s));
    return out;
}

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Only the top byte of each state is kept, since the low bits of this recurrence repeat
        // with short periods.
        out[i] = uint8_t(seed >> 24);
    }
    return out;
}

std::vector<uint8_t> picture_rgb(int width, int height, uint32_t seed) {
    std::vector<uint8_t> out(size_t(width) * height * 3);
    double phase = seed * 0.7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double u = x / double(width), v = y / double(height);
            double a = std::sin(u * 9 + phase) + std::sin(v * 7 - phase) + std::sin((u + v) * 5);
            double r = std::hypot(u - 0.5, v - 0.5);
            uint8_t* p = &out[(size_t(y) * width + x) * 3];
            // Each channel is 127 plus at most 120 times a sine, so it stays within 7 to 247.
            p[0] = uint8_t(127 + 120 * std::sin(a * 2.0 + r * 8));
            p[1] = uint8_t(127 + 120 * std::sin(a * 1.5 + 2.0));
            p[2] = uint8_t(127 + 120 * std::cos(a + r * 12));
        }
    return out;
}

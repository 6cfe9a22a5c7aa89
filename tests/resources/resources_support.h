// Fixtures for the archive and picture tests: caught fatal errors, hand-made streams,
// hand-laid archives and JPEG pictures.
#pragma once

#include "content/jpeg/jpeg_encode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Runs f with fatal_error diverted; the message it ended with, or "" when it returned normally.
std::string fatal_message(const std::function<void()>& f);

void file_write(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> file_read(const std::string& path);

// An LZ stream written step by step, tag bytes reserved where the unpacker takes them.
struct StreamWriter {
    std::vector<uint8_t> bytes;
    size_t tag = 0;
    int bits_left = 0;
};
void stream_bits(StreamWriter* w, const char* bits); // "110" and the like
void stream_byte(StreamWriter* w, uint8_t byte);
void stream_gamma(StreamWriter* w, uint32_t v);

// An archive laid out by hand: packed bytes as given, entries pointing at them.
struct RawEntry {
    std::string name; // up to 13 bytes, copied as they are
    std::vector<uint8_t> packed;
    uint32_t size;
};
std::vector<uint8_t> archive_layout(const std::vector<RawEntry>& entries);

// Deterministic bytes for tables of inputs.
std::vector<uint8_t> random_bytes(size_t n, uint32_t seed);

// A smooth, colourful picture of the show's kind, 3 bytes a pixel (R, G, B).
std::vector<uint8_t> picture_rgb(int width, int height, uint32_t seed);

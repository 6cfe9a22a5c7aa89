// Ogg Vorbis streams held in memory, decoded whole into 16-bit PCM when they are opened.
#pragma once

#include "soundlib/wave.h"

#include <cstddef>
#include <cstdint>

// Whether the block begins as an Ogg stream does ("OggS").
bool vorbis_detected(const uint8_t* data, size_t size);

// Decodes the Ogg Vorbis stream of size bytes into 16-bit little-endian frames held in *pcm
// (malloc'd, for the caller to free), which info->samples points at. Returns nullptr, or what is
// wrong with the stream: not Vorbis, corrupt, truncated or too long. *pcm and info are only
// filled on success; nothing outside the block is read.
const char* vorbis_decode(const uint8_t* data, size_t size, WaveInfo* info, uint8_t** pcm);

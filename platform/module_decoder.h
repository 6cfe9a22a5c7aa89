// A tracker module as libopenmpt decodes it: loaded from memory, rendered at a rate, and the order
// and row it has reached.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModuleDecoder;

// Loads an S3M module from memory with the MUSIC_RAMP and MUSIC_INTERPOLATE flags of
// music_device.h; the data may be freed as soon as this returns. It plays once from order 0, row 0,
// stops at its end and adds no dither, so two runs give the same samples. nullptr when the data is
// not an S3M module the decoder accepts (a module of another format included), its reason written
// to stderr.
ModuleDecoder* module_decoder_load(const uint8_t* data, int32_t size, uint32_t flags);
void module_decoder_free(ModuleDecoder* decoder);

// The song's length in seconds; 0 or below when it cannot tell.
double module_decoder_duration(ModuleDecoder* decoder);

// Renders up to frames frames of interleaved stereo at rate into out; fewer once the song ends.
size_t module_decoder_render(ModuleDecoder* decoder, uint32_t rate, size_t frames, int16_t* out);

// Where the decoder is: low 16 bits the order, high 16 bits the row.
uint32_t module_decoder_position(ModuleDecoder* decoder);

// Goes back to order 0, row 0.
void module_decoder_rewind(ModuleDecoder* decoder);

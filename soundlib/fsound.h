// The sound library's own view of its calls: error codes and the six functions it carries out.
// Every function is named after the decorated name of its call mapped by library_export_name
// ("_FSOUND_Init@12" is FSOUND_Init__12), which is its ELF export; on Windows exports.def
// exports it under the decorated name itself. The 219 calls that are not supported read
// none of their arguments, set FSOUND_ERR_UNSUPPORTED and return their type's failure value:
// -1 for a call that gives a channel, else 0 (FALSE, a null handle or 0).
#pragma once

#include <cstdint>

#define FSOUND_EXPORT extern "C" __attribute__((visibility("default")))

enum FsoundError : int32_t {
    FSOUND_ERR_NONE = 0,
    FSOUND_ERR_UNSUPPORTED = 1,   // the call is not supported by this library
    FSOUND_ERR_UNINITIALIZED = 2, // Init has not been called
    FSOUND_ERR_INVALID_PARAM = 3, // an argument is out of range or null
    FSOUND_ERR_FILE_FORMAT = 4,   // the stream is not a WAVE or Ogg Vorbis stream it plays
    FSOUND_ERR_CHANNEL_ALLOC = 5, // no free channel
    FSOUND_ERR_MEMORY = 6,        // out of memory
};

// The data argument of Stream_Open is a block in memory of length bytes, not a file name.
inline constexpr uint32_t FSOUND_LOADMEMORY = 0x8000;
// Play on any free channel.
inline constexpr int32_t FSOUND_FREE = -1;

struct FsoundStream;

// "_FSOUND_Init@12": starts output at rate frames a second with channels software channels
// (1 to 256). Through SDL2 when a sound device opens; on the headless backend (TVKWIN_BACKEND)
// or without a device, a silent output that accepts every call. 1, or 0 with the error set.
FSOUND_EXPORT int8_t FSOUND_Init__12(int32_t rate, int32_t channels, uint32_t flags);

// "_FSOUND_Close@0": stops every channel, closes the output and every stream.
FSOUND_EXPORT void FSOUND_Close__0();

// "_FSOUND_GetError@0": the error of the last call that failed.
FSOUND_EXPORT int32_t FSOUND_GetError__0();

// "_FSOUND_Stream_Open@16": a stream over the WAVE file at data + offset, length bytes long,
// which must stay in place until Close (mode must hold FSOUND_LOADMEMORY), or over the Ogg
// Vorbis stream there, decoded whole now. nullptr when the block is neither a PCM WAVE file
// nor a whole, undamaged Ogg Vorbis stream (FSOUND_ERR_FILE_FORMAT).
FSOUND_EXPORT FsoundStream* FSOUND_Stream_Open__16(const char* data, uint32_t mode, int32_t offset,
                                                   int32_t length);

// "_FSOUND_Stream_Play@8": starts the stream from its beginning on channel (or the first free
// one for FSOUND_FREE). The channel, or -1.
FSOUND_EXPORT int32_t FSOUND_Stream_Play__8(int32_t channel, FsoundStream* stream);

// "_FSOUND_Stream_Stop@4": stops the stream and rewinds it. 1, or 0 with the error set.
FSOUND_EXPORT int8_t FSOUND_Stream_Stop__4(FsoundStream* stream);

// Sets FSOUND_ERR_UNSUPPORTED: what every call not supported does before it fails.
void fsound_unsupported();

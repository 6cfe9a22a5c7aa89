// The binding to the sound library: loaded at run time from its file, its 225 functions looked
// up by their decorated names, all of them or none.
#pragma once

#include "platform/library.h"

#include <cstdint>
#include <string>

namespace part1 {

inline constexpr int32_t SOUND_ENTRY_COUNT = 225;

// Indices into SoundBinding::entries of the five calls the show makes.
inline constexpr int32_t SOUND_INIT = 8;          // "_FSOUND_Init@12"
inline constexpr int32_t SOUND_CLOSE = 9;         // "_FSOUND_Close@0"
inline constexpr int32_t SOUND_STREAM_OPEN = 104; // "_FSOUND_Stream_Open@16"
inline constexpr int32_t SOUND_STREAM_PLAY = 107; // "_FSOUND_Stream_Play@8"
inline constexpr int32_t SOUND_STREAM_STOP = 109; // "_FSOUND_Stream_Stop@4"

// The data argument of a stream is a block in memory, not a file name.
inline constexpr uint32_t FSOUND_LOADMEMORY = 0x8000;
inline constexpr int32_t FSOUND_FREE = -1;

using FsoundInit = int8_t (*)(int32_t rate, int32_t channels, uint32_t flags);
using FsoundClose = void (*)();
using FsoundStreamOpen = void* (*)(const char* name_or_data, uint32_t mode, int32_t offset, int32_t length);
using FsoundStreamPlay = int32_t (*)(int32_t channel, void* stream);
using FsoundStreamStop = int8_t (*)(void* stream);

struct SoundBinding {
    Library* library;
    void* entries[SOUND_ENTRY_COUNT]; // in the order of sound_entry_name
};

// The decorated name of entry i (0 to 224).
const char* sound_entry_name(int32_t index);

// Loads the library file (from the program's own folders, as library_load finds it) and looks up
// all 225 names. nullptr when the file does not load or lacks any one name, with the reason in
// *why when given; nothing of the attempt is kept.
SoundBinding* sound_bind(const char* file_name, std::string* why = nullptr);

// Unloads the library and releases the binding; accepts nullptr.
void sound_unbind(SoundBinding* binding);

// An entry as the function type it has.
template <typename Function> Function sound_entry(const SoundBinding* binding, int32_t index) {
    return reinterpret_cast<Function>(binding->entries[index]);
}

} // namespace part1

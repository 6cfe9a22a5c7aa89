// A capture's music file, and the order that hands the plug-in's music to the sound library: the
// plug-in and the sound library are two libraries of one process, each with its own copy of this
// layer, and the process's environment is the one thing they share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes a whole WAVE file into file; false with errno set.
using MusicWrite = bool (*)(std::FILE* file, void* user);

// Writes path, a new file, through write: nullptr, or why not. An incomplete file goes; a name
// that was taken stays as it was.
const char* music_file_write(const std::string& path, MusicWrite write, void* user);

// The variable that holds the order, then its answer.
inline constexpr const char* MUSIC_ORDER_VARIABLE = "TVKWIN_CAPTURE_MUSIC";

struct MusicOrder {
    int64_t frames = 0; // the capture's frames, from the first
    int64_t fps = 0;    // at this many a second: the music heard is frames / fps seconds from its start
    std::string path;   // the new file to write it into
};

enum class MusicAnswer { none, written, failed };

// The capture session's side: places the order, or withdraws any (an empty path).
void music_order_place(const MusicOrder& order);
// The answer to the order placed, with the sound library's reason in *why when it failed; none
// when no library answered (none was loaded). The order is withdrawn.
MusicAnswer music_order_answer_take(std::string* why);

// The sound library's side: the order standing, false when there is none.
bool music_order_find(MusicOrder* order);
// Answers the order: why the file could not be written, nullptr when it was.
void music_order_answer(const char* why);

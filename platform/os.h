// The operating system's own pieces of the platform layer, chosen at build time: the
// *_posix.cpp files on Linux, the *_win32.cpp files on Windows. Only platform/ includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/folders.h"

// Shows the system's own message box with an OK button and returns when it is closed; false
// when the system has none, so that the backend shows its own.
bool os_message_box(const char* text, const char* caption);

// A monotonic counter and its ticks per second.
int64_t os_counter();
int64_t os_counter_frequency();

// Sleeps at least this many milliseconds.
void os_sleep(uint32_t milliseconds);

// Whether stderr is a terminal (a console on Windows), rather than a file or a pipe.
bool os_stderr_is_terminal();

// The folder of the running program, with its trailing separator; false when it is unknown.
bool os_program_folder(std::string* out);

// Makes one folder (its parent must exist) or removes an empty one: 0, or the errno why not.
int os_folder_create(const char* path);
int os_folder_remove(const char* path);

// The folder that receives the files of that kind a viewer asks for (output_path), with its
// trailing separator, or "" for the working folder.
std::string os_output_folder(ViewerFile kind);

// Opens path as a new file for writing in binary, refusing a name that exists, a link included
// (O_EXCL with O_NOFOLLOW, or CREATE_NEW); nullptr with errno set.
std::FILE* os_file_create_new(const char* path);

// Renames from over to, replacing whatever is at to (a link itself, never what it points to):
// 0, or the errno why not.
int os_file_rename_over(const char* from, const char* to);

// Opens an existing file for reading in binary; nullptr with errno set.
std::FILE* os_file_open_read(const char* path);

// Removes a file: 0, or the errno why not.
int os_file_remove(const char* path);

// What a path names, a link followed to what it points to.
enum class PathKind { missing, file, folder, other };
PathKind os_path_kind(const char* path);

// The names a folder holds, without "." and ".."; empty when it cannot be read.
std::vector<std::string> os_folder_names(const char* path);

// file_replace as the system best does it (file_replace_by_rename where it has nothing better):
// 0, or the errno that stopped it.
int os_file_replace(const char* path, const void* bytes, size_t size);

// This process's id, which no other running process shares.
uint32_t os_process_id();

// Whether the system's file names are Windows ones: '\' also separates folders, programs end in ".exe".
bool os_windows_file_names();

// The system's first steps for a program, before any library is loaded. On Windows: libraries
// load only from the program's folder and the system's from now on; a GUI program, which has no
// console of its own, joins the one of the program that started it for the standard streams that
// are not already redirected; and *arguments gets the command line again in UTF-8 (argv holds the
// ANSI code page's spelling, '?' for what it cannot spell), with true. Elsewhere false: argv is
// the system's own bytes.
bool os_program_start(std::vector<std::string>* arguments);

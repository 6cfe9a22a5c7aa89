// Files by their names in UTF-8, on Windows too (where the system's narrow calls would read them
// in the ANSI code page). The programs write into folders they do not own alone (a capture folder,
// the working folder): each file is made new, never reached through a symbolic link, so that a
// link another user planted at an output's name can never turn a write against a file of the viewer's.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Creates path as a new file open for writing in binary. A name already taken, by a file or by a
// link (even one to nowhere), gives nullptr with errno EEXIST and leaves it untouched.
std::FILE* file_create_new(const char* path);

// Writes size bytes as the whole of path: into a new file beside it that is then renamed over
// path, so that a link at path is replaced, never written through. Where the system can, the new
// file has no name until it is whole, so that a run killed while writing leaves nothing behind.
// 0, or the errno that stopped it.
int file_replace(const char* path, const void* bytes, size_t size);

// file_replace through a named file (file_create_unique) from the start: for systems without
// files made nameless.
int file_replace_by_rename(const char* path, const void* bytes, size_t size);

// A name beside path that no other file has yet, made new as file_create_new makes it: path with
// ".PID-N" after it, in *unique. nullptr with errno set when none could be made.
std::FILE* file_create_unique(const std::string& path, std::string* unique);

// Opens an existing file for reading in binary; nullptr with errno set.
std::FILE* file_open_read(const char* path);

// Removes a file: 0, or the errno why not.
int file_remove(const char* path);

// Whether path names a plain file (not a folder, not missing).
bool file_is_regular(const char* path);

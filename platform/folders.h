// Where the programs find their data files and where they write what a viewer asks for. A run
// folder holds programs and data side by side; an installed tree keeps the data in a folder of its
// own, found from the program's folder (TVK_DATA_FROM_PROGRAM, e.g. "../share/games/tvkwin").
#pragma once

#include <string>
#include <vector>

// A file shipped with the programs: the program's own folder, then the installed data folder.
// False when neither holds it.
bool program_file_find(const char* name, std::string* out);

// The folders the program's own libraries (part1.dat, part3.dat) are loaded from, in order: the
// program's own folder, then the installed library folder (TVK_LIBRARY_FROM_PROGRAM from it), each
// a full path with its trailing separator. Empty when the program's folder cannot be known.
std::vector<std::string> library_folders();

// Whether the program runs from an installed tree for that data file: its own folder lacks it and
// the installed data folder holds it.
bool data_file_installed(const char* name);

// A data file: the working folder first, then as program_file_find. When none holds it, out is the
// name itself (so that the error names it) and the result is false.
bool data_file_find(const char* name, std::string* out);

// The kinds of file a viewer asks for, which the desktop keeps in folders of their own.
enum class ViewerFile { picture, log };

// Where a file the viewer asked for goes: the working folder when it is writable and not the home
// folder (where a menu starts the show, and the files would lie loose); else a folder of the show's
// own, "tvkwin" in the pictures folder ($XDG_PICTURES_DIR, as user-dirs.dirs names it, or
// ~/Pictures) for a screenshot and in the state home ($XDG_STATE_HOME or ~/.local/state) for
// log.txt, made 0700 where missing and said once on stderr.
std::string output_path(const char* name, ViewerFile kind);

// Where the programs find their data files and where they write what a viewer asks for. A run
// folder holds programs and data side by side; an installed tree keeps the data in a folder of its
// own, found from the program's folder (TVK_DATA_FROM_PROGRAM, e.g. "../share/games/tvkwin").
#pragma once

#include <string>

// A file shipped with the programs: the program's own folder, then the installed data folder.
// False when neither holds it.
bool program_file_find(const char* name, std::string* out);

// A data file: the working folder first, then as program_file_find. When none holds it, out is the
// name itself (so that the error names it) and the result is false.
bool data_file_find(const char* name, std::string* out);

// Where a file the viewer asked for goes: the working folder when it is writable, else a folder of
// the show's own under $XDG_DATA_HOME (or ~/.local/share), said once on stderr.
std::string output_path(const char* name);

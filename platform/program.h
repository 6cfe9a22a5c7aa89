// The program's name as it was started, which its help and messages use: installed as `tvkwin` it
// says "tvkwin", built as `player` it says "player".
#pragma once

#include <string>

// The file name in argv0 without its folders and, with Windows names, without ".exe" in any
// letter case; the fallback when argv0 is missing or names no file.
std::string program_name_of(const char* argv0, bool windows_names, const char* fallback);

// Called first in main, before any library is loaded: keeps argv[0]'s name for program_name()
// and, on Windows, keeps libraries to the program's folder and the system's, joins the console
// the program was started from (so that a GUI program still prints there) and points argc and
// argv at the arguments in UTF-8, the spelling every name inside the programs has.
void program_start(int* argc, char*** argv, const char* fallback);

// The name kept by program_start.
const char* program_name();

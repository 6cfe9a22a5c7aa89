// The program's name as it was started, which its help and messages use: installed as `tvkwin` it
// says "tvkwin", built as `player` it says "player".
#pragma once

#include <string>

// The file name in argv0 without its folders and, with Windows names, without ".exe" in any
// letter case; the fallback when argv0 is missing or names no file.
std::string program_name_of(const char* argv0, bool windows_names, const char* fallback);

// Called first in main: keeps argv[0]'s name for program_name() and, on Windows, joins the console
// the program was started from, so that a GUI program still prints there.
void program_start(const char* argv0, const char* fallback);

// The name kept by program_start.
const char* program_name();

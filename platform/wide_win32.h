// Names are UTF-8 inside the programs and UTF-16 at every call of the Windows system: the ANSI
// forms of its calls spell a name outside the code page with '?' and then find another file.
#pragma once

#include <string>

// UTF-16 for a Windows call; an empty string for invalid UTF-8, which then names no file.
std::wstring wide_from_utf8(const char* text);

// UTF-8 from a name the system gave.
std::string utf8_from_wide(const wchar_t* text);

// Moving a finished file into place, over any file already there, on every system.
#pragma once

// Renames `from` to `to`, replacing a file at `to`; false when the system refuses.
bool file_replace(const char* from, const char* to);

// The C runtime's rename refuses an existing target on Windows; MoveFileEx is told to replace it.
#include "content/pack/file_replace.h"

#include <windows.h>

bool file_replace(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

// Libraries linked into the program instead of loaded at run time (the page's one WebAssembly
// module): each is found by its file name, its functions by their export names. The build that
// links them provides linked_libraries.
#pragma once

#include <cstddef>

struct LibraryExport {
    const char* name; // the export name, as library_export_name gives it
    void* address;
};

struct Library {
    const char* file_name;
    const LibraryExport* exports;
    size_t count;
};

extern const Library* const linked_libraries[];
extern const size_t linked_library_count;

// Libraries in the page: linked into its one WebAssembly module, where nothing is loaded at run
// time; library_load finds one by its file name among those the page's build linked.
#include "platform/library.h"

#include "platform/library_table.h"

#include <cstdio>
#include <cstring>

namespace {

char last_error[512];

} // namespace

Library* library_load(const char* file_name) {
    for (size_t i = 0; i < linked_library_count; i++) {
        if (strcmp(linked_libraries[i]->file_name, file_name) == 0) {
            return const_cast<Library*>(linked_libraries[i]);
        }
    }
    snprintf(last_error, sizeof last_error, "%s: not linked into the page", file_name);
    return nullptr;
}

void library_free(Library*) {}

void* library_symbol(Library* library, const char* name) {
    char symbol[256];
    if (!library || !library_export_name(name, symbol, sizeof symbol)) {
        return nullptr;
    }
    for (size_t i = 0; i < library->count; i++) {
        if (strcmp(library->exports[i].name, symbol) == 0) {
            return library->exports[i].address;
        }
    }
    return nullptr;
}

const char* library_error() {
    return last_error;
}

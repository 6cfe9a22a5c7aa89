// Dynamic libraries: loading the program's own by file name from its own folders, and looking up
// exported functions by their decorated names.
#pragma once

#include <cstddef>

struct Library;

// Loads a library file by its name, exactly as given (no extension is added). A name holding a
// folder separator is opened as that path. Any other name is opened only by its full path in one of
// library_folders() (folders.h), the first that holds it: never from the working folder, and never
// through a search of the system's, which a file planted there could answer. nullptr when nothing
// loads; library_error() then says why in one line naming the file and the folders tried.
Library* library_load(const char* file_name);

// Unloads the library (once per library_load); accepts nullptr.
void library_free(Library* library);

// The address of a function by the name its callers use: a decorated name ("_FSOUND_Init@12")
// or a plain one ("lag"). nullptr when the library does not export it. On Windows the name is
// looked up as it is; elsewhere through library_export_name.
void* library_symbol(Library* library, const char* name);

// The ELF exported symbol that stands for a name. An ELF symbol cannot carry '@', so a decorated
// name "_Name@N" (a leading underscore, '@' and decimal digits at the end) is exported as
// "Name__N": the leading underscore is dropped and the '@' becomes two underscores
// ("_FSOUND_Init@12" is "FSOUND_Init__12"). Any other name is exported unchanged.
// False when out (of out_size bytes) cannot hold the result.
bool library_export_name(const char* name, char* out, size_t out_size);

// Why the last library_load failed.
const char* library_error();

// Dynamic libraries over the POSIX dynamic loader, with the program's folder and the installed
// data folder searched first.
#include "platform/library.h"

#include "platform/folders.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

char last_error[512];

void error_set(const char* file_name, const char* reason) {
    snprintf(last_error, sizeof last_error, "%s: %s", file_name, reason ? reason : "cannot be loaded");
}

Library* open_path(const char* path, const char* file_name) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error_set(file_name, dlerror());
    }
    return static_cast<Library*>(handle);
}

} // namespace

Library* library_load(const char* file_name) {
    if (strchr(file_name, '/')) {
        return open_path(file_name, file_name);
    }
    std::string path;
    if (program_file_find(file_name, &path)) {
        return open_path(path.c_str(), file_name);
    }
    // "./" keeps the loader from searching its own path for a file of the working folder.
    path = std::string("./") + file_name;
    if (access(path.c_str(), F_OK) == 0) {
        return open_path(path.c_str(), file_name);
    }
    return open_path(file_name, file_name);
}

void library_free(Library* library) {
    if (library) {
        dlclose(library);
    }
}

void* library_symbol(Library* library, const char* name) {
    char symbol[256];
    if (!library || !library_export_name(name, symbol, sizeof symbol)) {
        return nullptr;
    }
    return dlsym(library, symbol);
}

const char* library_error() {
    return last_error;
}

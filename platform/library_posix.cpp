// Dynamic libraries over the POSIX dynamic loader, opened only by full paths in the program's own
// folders.
#include "platform/library.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/system.h"

#include <dlfcn.h>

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
    // A bare name handed to dlopen would be searched for (LD_LIBRARY_PATH, RUNPATH, the cache), so
    // only a full path in one of the program's own folders is ever opened.
    const std::vector<std::string> folders = library_folders();
    std::string tried;
    for (const std::string& folder : folders) {
        if (folder.empty() || folder[0] != '/') continue;
        const std::string path = folder + file_name;
        if (file_is_regular(path.c_str())) {
            return open_path(path.c_str(), file_name);
        }
        tried += (tried.empty() ? "" : ", ") + folder;
    }
    if (tried.empty()) {
        error_set(file_name, "not loaded: this program's own folder cannot be known (is /proc mounted?), and "
                             "no other folder is trusted");
    } else {
        error_set(file_name, ("in none of the folders tried: " + tried).c_str());
    }
    return nullptr;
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

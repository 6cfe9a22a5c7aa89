// Dynamic libraries over the Windows loader, with the program's folder searched first. A PE
// export table holds decorated names as they are, so a name is looked up unchanged.
#include "platform/library.h"

#include "platform/folders.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

char last_error[512];

void error_set(const char* file_name) {
    char reason[256] = "cannot be loaded";
    const DWORD code = GetLastError();
    if (code != 0 && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                    0, reason, sizeof reason, nullptr) > 0) {
        reason[strcspn(reason, "\r\n")] = 0;
    }
    snprintf(last_error, sizeof last_error, "%s: %s", file_name, reason);
}

bool file_exists(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Library* open_path(const char* path, const char* file_name) {
    // No error box from the system when a file is missing or damaged: the caller reports it.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path);
    if (!module) {
        error_set(file_name);
    }
    SetErrorMode(previous);
    return reinterpret_cast<Library*>(module);
}

} // namespace

Library* library_load(const char* file_name) {
    if (strpbrk(file_name, "/\\:")) {
        return open_path(file_name, file_name);
    }
    std::string path;
    if (program_file_find(file_name, &path)) {
        return open_path(path.c_str(), file_name);
    }
    // ".\" names the working folder, which the system's own search reaches only late or not at all.
    path = std::string(".\\") + file_name;
    if (file_exists(path.c_str())) {
        return open_path(path.c_str(), file_name);
    }
    return open_path(file_name, file_name);
}

void library_free(Library* library) {
    if (library) {
        FreeLibrary(reinterpret_cast<HMODULE>(library));
    }
}

void* library_symbol(Library* library, const char* name) {
    if (!library) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

const char* library_error() {
    return last_error;
}

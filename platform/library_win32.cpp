// Dynamic libraries over the Windows loader, by full path alone: a bare name is looked for in the
// program's own folder and nowhere else, so no library planted in the working folder or on PATH
// ever runs. A PE export table holds decorated names as they are, so a name is looked up unchanged.
#include "platform/library.h"

#include "platform/folders.h"
#include "platform/os.h"
#include "platform/wide_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

char last_error[1024];

void error_set(const char* file_name) {
    wchar_t reason[256] = L"cannot be loaded";
    const DWORD code = GetLastError();
    if (code != 0 && FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                    0, reason, DWORD(std::size(reason)), nullptr) > 0) {
        reason[wcscspn(reason, L"\r\n")] = 0;
    }
    snprintf(last_error, sizeof last_error, "%s: %s", file_name, utf8_from_wide(reason).c_str());
}

Library* open_path(const char* path, const char* file_name) {
    // A relative path is made whole here, as the loader takes only a full one with these flags.
    const std::wstring given = wide_from_utf8(path);
    const DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    if (given.empty() || length == 0 || GetFullPathNameW(given.c_str(), length, full.data(), nullptr) == 0) {
        snprintf(last_error, sizeof last_error, "%s: not a path the system takes", file_name);
        return nullptr;
    }
    // No error box from the system when a file is missing or damaged: the caller reports it. The
    // libraries it imports come from its own folder or the system's.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(full.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) error_set(file_name);
    SetErrorMode(previous);
    return reinterpret_cast<Library*>(module);
}

} // namespace

Library* library_load(const char* file_name) {
    if (strpbrk(file_name, "/\\:")) return open_path(file_name, file_name);
    std::string path;
    if (program_file_find(file_name, &path)) return open_path(path.c_str(), file_name);
    std::string folder;
    if (os_program_folder(&folder))
        snprintf(last_error, sizeof last_error, "%s: not found in the program's folder %s", file_name,
                 folder.c_str());
    else
        snprintf(last_error, sizeof last_error,
                 "%s: the program's own folder is unknown, and no other folder is searched", file_name);
    return nullptr;
}

void library_free(Library* library) {
    if (library) FreeLibrary(reinterpret_cast<HMODULE>(library));
}

void* library_symbol(Library* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

const char* library_error() {
    return last_error;
}

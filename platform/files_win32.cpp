// Files by their UTF-8 names through the runtime library's and the system's wide calls.
#include "platform/files.h"
#include "platform/os.h"
#include "platform/wide_win32.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::FILE* os_file_open_read(const char* path) {
    return _wfopen(wide_from_utf8(path).c_str(), L"rb");
}

int os_file_remove(const char* path) {
    return _wremove(wide_from_utf8(path).c_str()) == 0 ? 0 : errno;
}

PathKind os_path_kind(const char* path) {
    const std::wstring wide = wide_from_utf8(path);
    if (wide.empty()) return PathKind::missing;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::folder;
    return attributes & FILE_ATTRIBUTE_DEVICE ? PathKind::other : PathKind::file;
}

std::vector<std::string> os_folder_names(const char* path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((wide_from_utf8(path) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = utf8_from_wide(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::FILE* os_file_create_new(const char* path) {
    // _O_EXCL is CREATE_NEW: any name that exists, a reparse point included, is refused.
    const std::wstring wide = wide_from_utf8(path);
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        _close(fd);
        _wunlink(wide.c_str());
        errno = error;
    }
    return file;
}

int os_file_rename_over(const char* from, const char* to) {
    if (MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return 0;
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

uint32_t os_process_id() {
    return GetCurrentProcessId();
}

// Windows has no file without a name to link in: the write goes beside and is renamed over.
int os_file_replace(const char* path, const void* bytes, size_t size) {
    return file_replace_by_rename(path, bytes, size);
}

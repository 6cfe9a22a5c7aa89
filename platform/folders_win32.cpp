// The program's folder from the Windows loader; the viewer's files stay in the working folder, as
// an unzipped folder keeps everything it writes beside the programs.
#include "platform/os.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

bool os_program_folder(std::string* out) {
    // The loader truncates a name longer than the buffer: grow until it fits.
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return false;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return false;
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos) return false;
    *out = path.substr(0, slash + 1);
    return true;
}

// Narrow names in the ANSI code page, as fopen takes those of the files written inside.
int os_folder_create(const char* path) {
    return _mkdir(path) == 0 ? 0 : errno;
}

int os_folder_remove(const char* path) {
    return _rmdir(path) == 0 ? 0 : errno;
}

std::string os_output_folder() {
    return "";
}

std::FILE* os_file_create_new(const char* path) {
    // _O_EXCL is CREATE_NEW: any name that exists, a reparse point included, is refused.
    const int fd =
        _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        _close(fd);
        _unlink(path);
        errno = error;
    }
    return file;
}

int os_file_rename_over(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return 0;
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

uint32_t os_process_id() {
    return GetCurrentProcessId();
}

// The program's folder from the Windows loader, and the viewer's folder: the working folder when
// it is writable, as an unzipped folder keeps everything it writes beside the programs, else a
// folder of the show's own among the user's documents.
#include "platform/os.h"
#include "platform/system.h"
#include "platform/wide_win32.h"

#include <windows.h>

// The known folders' ids defined here, rather than all of them linked in from libuuid.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdio>

bool os_program_folder(std::string* out) {
    // The loader truncates a name longer than the buffer: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return false;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return false;
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return false;
    *out = utf8_from_wide(path.substr(0, slash + 1).c_str());
    return !out->empty();
}

int os_folder_create(const char* path) {
    return _wmkdir(wide_from_utf8(path).c_str()) == 0 ? 0 : errno;
}

int os_folder_remove(const char* path) {
    return _wrmdir(wide_from_utf8(path).c_str()) == 0 ? 0 : errno;
}

namespace {

// The user's documents folder with a folder "tvkwin" in it, made when missing; "" when there is none.
std::string documents_folder() {
    PWSTR documents = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents) == S_OK)
        folder = utf8_from_wide(documents) + "\\tvkwin";
    CoTaskMemFree(documents);
    if (folder.empty()) return "";
    os_folder_create(folder.c_str());
    return folder_write_probe(folder.c_str()) == 0 ? folder + "\\" : "";
}

} // namespace

std::string os_output_folder(ViewerFile) {
    if (folder_write_probe(".") == 0) return "";
    const std::string folder = documents_folder();
    if (folder.empty()) return "";
    // A viewer who started the show from a folder they cannot write is told once, in a box, since
    // a program started by a double-click has no console to say it in.
    static bool told;
    if (!told) {
        const std::string text = "The working folder cannot be written: screenshots and log.txt go to " +
                                 folder.substr(0, folder.size() - 1) + "\n";
        message_box(text.c_str(), "tvk/win");
    }
    told = true;
    return folder;
}

// The search for data files and the folder for the viewer's files.
#include "platform/folders.h"

#include "platform/files.h"
#include "platform/os.h"

bool program_file_find(const char* name, std::string* out) {
    std::string folder;
    if (!os_program_folder(&folder)) return false;
    *out = folder + name;
    if (file_is_regular(out->c_str())) return true;
#ifdef TVK_DATA_FROM_PROGRAM
    *out = folder + TVK_DATA_FROM_PROGRAM + "/" + name;
    if (file_is_regular(out->c_str())) return true;
#endif
    return false;
}

bool data_file_installed(const char* name) {
    std::string folder;
    // This is false as soon as the program's own folder holds the file, because program_file_find
    // takes that copy first.
    if (!os_program_folder(&folder) || file_is_regular((folder + name).c_str())) return false;
#ifdef TVK_DATA_FROM_PROGRAM
    return file_is_regular((folder + TVK_DATA_FROM_PROGRAM + "/" + name).c_str());
#else
    return false;
#endif
}

std::vector<std::string> library_folders() {
    std::string folder;
    if (!os_program_folder(&folder)) return {};
#ifdef TVK_LIBRARY_FROM_PROGRAM
    return {folder, folder + TVK_LIBRARY_FROM_PROGRAM + "/"};
#else
    return {folder};
#endif
}

bool data_file_find(const char* name, std::string* out) {
    // A name found in the working folder skips the program's folders. If no folder holds it, out
    // ends as the name and the result is false.
    if (!file_is_regular(name) && program_file_find(name, out)) return true;
    *out = name;
    return file_is_regular(name);
}

std::string output_path(const char* name, ViewerFile kind) {
    return os_output_folder(kind) + name;
}

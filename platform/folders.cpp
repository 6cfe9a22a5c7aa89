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

bool data_file_find(const char* name, std::string* out) {
    if (!file_is_regular(name) && program_file_find(name, out)) return true;
    *out = name;
    return file_is_regular(name);
}

std::string output_path(const char* name) {
    return os_output_folder() + name;
}

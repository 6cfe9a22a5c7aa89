// The program's name as started, and the console it prints to.
#include "platform/program.h"

#include "platform/os.h"

namespace {

std::string started_name;

bool ends_with_exe(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return suffix == ".exe";
}

} // namespace

std::string program_name_of(const char* argv0, bool windows_names, const char* fallback) {
    std::string name = argv0 ? argv0 : "";
    const size_t folder_end = name.find_last_of(windows_names ? "/\\" : "/");
    if (folder_end != std::string::npos) name.erase(0, folder_end + 1);
    if (windows_names && ends_with_exe(name)) name.resize(name.size() - 4);
    return name.empty() ? fallback : name;
}

void program_start(const char* argv0, const char* fallback) {
    os_console_join();
    started_name = program_name_of(argv0, os_windows_file_names(), fallback);
}

const char* program_name() {
    return started_name.c_str();
}

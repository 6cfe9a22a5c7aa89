// The program's name as started, the console it prints to, and its arguments in UTF-8.
#include "platform/program.h"

#include "platform/os.h"

#include <vector>

namespace {

std::string started_name;
// The arguments the system gave again, when it gave them in another spelling than UTF-8.
std::vector<std::string> arguments;
std::vector<char*> argument_pointers;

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

void program_start(int* argc, char*** argv, const char* fallback) {
    if (os_program_start(&arguments)) {
        argument_pointers.clear();
        for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
        argument_pointers.push_back(nullptr);
        *argc = int(arguments.size());
        *argv = argument_pointers.data();
    }
    started_name = program_name_of(*argc > 0 ? (*argv)[0] : nullptr, os_windows_file_names(), fallback);
}

const char* program_name() {
    return started_name.c_str();
}

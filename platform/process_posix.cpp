// posix_spawn of a program found by its full path on PATH, with the files it hands down duplicated
// to fixed descriptors and nothing else of this process's inherited.
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#ifdef __EMSCRIPTEN__
bool child_start(ChildProcess*, const std::vector<std::string>&, bool, std::initializer_list<std::FILE*>) {
    return false;
}

int child_wait(ChildProcess* child) {
    *child = ChildProcess{};
    return -1;
}
#else
namespace {

// The full path child_start starts, or "" when PATH has no such program.
std::string program_on_path(const char* name) {
    if (std::strchr(name, '/')) return name;
    std::string path;
    if (const char* variable = getenv("PATH")) {
        path = variable;
    } else {
        path.resize(confstr(_CS_PATH, nullptr, 0));
        confstr(_CS_PATH, path.data(), path.size());
        path.resize(std::strlen(path.c_str()));
    }
    // An empty or relative entry names a folder relative to wherever the program was started, which
    // anyone may have filled: only absolute ones are searched.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/" + name;
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

} // namespace

bool child_start(ChildProcess* child, const std::vector<std::string>& argv, bool with_input,
                 std::initializer_list<std::FILE*> handed) {
    *child = ChildProcess{};
    const std::string program = argv.empty() ? "" : program_on_path(argv[0].c_str());
    if (program.empty()) {
        errno = ENOENT;
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipe_ends[2] = {-1, -1};
    if (with_input && pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
    // A child that dies makes writes to its input fail with EPIPE instead of ending this process.
    if (with_input) signal(SIGPIPE, SIG_IGN);
    // Copies above every target number first, so that no file handed down overwrites another.
    std::vector<int> copies;
    for (std::FILE* file : handed)
        copies.push_back(fcntl(fileno(file), F_DUPFD_CLOEXEC, 3 + int(handed.size())));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (with_input)
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    bool copied = true;
    for (size_t i = 0; i < copies.size(); ++i) {
        copied = copied && copies[i] >= 0;
        if (copies[i] >= 0) posix_spawn_file_actions_adddup2(&actions, copies[i], 3 + int(i));
    }
    // Only the files handed down reach it, whatever this process inherited without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3 + int(handed.size()));
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // It starts with every signal at its default and none blocked, as a program started from a
    // shell does: SIGPIPE ignored here for the pipe's sake is not its choice.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t id = 0;
    const int refusal =
        copied ? posix_spawn(&id, program.c_str(), &actions, &attributes, args.data(), environ) : EMFILE;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int copy : copies)
        if (copy >= 0) close(copy);
    if (with_input) close(pipe_ends[0]);
    if (refusal != 0) {
        if (with_input) close(pipe_ends[1]);
        errno = refusal;
        return false;
    }
    child->id = id;
    if (with_input) {
        child->input = fdopen(pipe_ends[1], "wb");
        if (!child->input) close(pipe_ends[1]);
    }
    return true;
}

int child_wait(ChildProcess* child) {
    if (child->input) std::fclose(child->input);
    int status = 0;
    pid_t ended = -1;
    if (child->id > 0) {
        do ended = waitpid(pid_t(child->id), &status, 0);
        while (ended < 0 && errno == EINTR);
    }
    *child = ChildProcess{};
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

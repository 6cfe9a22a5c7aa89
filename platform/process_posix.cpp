// posix_spawnp with the files it hands down duplicated to fixed descriptors.
#include "platform/process.h"

#include <cerrno>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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
bool child_start(ChildProcess* child, const std::vector<std::string>& argv, bool with_input,
                 std::initializer_list<std::FILE*> handed) {
    *child = ChildProcess{};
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
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t id = 0;
    const int refusal =
        copied ? posix_spawnp(&id, args[0], &actions, &attributes, args.data(), environ) : EMFILE;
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

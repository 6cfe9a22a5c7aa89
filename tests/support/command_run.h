// Runs a program through the shell for a test and keeps what it printed.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CommandRun {
    int status;         // the exit status; -1 when the program did not exit by itself (a signal)
    std::string output; // stdout with stderr joined to it
};

// Runs a shell command line (environment assignments and a launcher may come first) with stderr
// joined to stdout.
inline CommandRun command_run(const std::string& command) {
    CommandRun run{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

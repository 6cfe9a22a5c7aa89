// Programs started without a shell (the capture's video encoder, the web page opener): the arguments are
// handed over as they are, so no character of a folder's name is ever read as shell syntax.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

struct ChildProcess {
    long id = 0;                // the running program's id, 0 when none runs
    std::FILE* input = nullptr; // a pipe into its standard input, when one was asked for
};

// Starts argv[0] with argv, never through a shell: a name holding '/' as it is, any other by the
// full path of the first executable file of that name in an absolute folder of PATH (empty and
// relative entries name folders relative to wherever this program was started, and are passed
// over). It runs in a process group of its own (so that Ctrl-C in a terminal reaches only this
// program, which then ends the child in order), with every signal at its default and unblocked. Its
// standard input is a pipe (with_input) or nothing; the open files in handed become its descriptors
// 3, 4... in order, and no other descriptor of this process reaches it, so that it writes only to
// files this program made. False when it could not start (no such program, or a system without
// processes: Windows and the page capture frames as pictures).
bool child_start(ChildProcess* child, const std::vector<std::string>& argv, bool with_input,
                 std::initializer_list<std::FILE*> handed);

// Closes its input and waits for it to end: its exit status, or -1 when a signal ended it.
int child_wait(ChildProcess* child);

// Windows captures its frames as pictures: no encoder is started.
#include "platform/process.h"

bool child_start(ChildProcess*, const std::vector<std::string>&, bool, std::initializer_list<std::FILE*>) {
    return false;
}

int child_wait(ChildProcess* child) {
    *child = ChildProcess{};
    return -1;
}

// A host other than part1-host: loads the plug-in it is given and calls its lag, handing it nothing
// but the environment it was started with.
#include "platform/library.h"

#include <cstdio>

int main(int argc, char** argv) {
    Library* plugin = argc == 2 ? library_load(argv[1]) : nullptr;
    auto lag = plugin ? reinterpret_cast<void (*)()>(library_symbol(plugin, "lag")) : nullptr;
    if (!lag) {
        std::fprintf(stderr, "lag_caller: %s\n", plugin ? "no lag" : library_error());
        return 2;
    }
    lag();
    return 0;
}

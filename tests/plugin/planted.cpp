// A library a stranger could leave in a working folder under the plug-in's or the sound library's
// name: harmless, it only leaves the file planted-ran in the working folder when it is loaded.
#include <cstdio>

namespace {

__attribute__((constructor)) void planted_ran() {
    if (std::FILE* marker = std::fopen("planted-ran", "w")) std::fclose(marker);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void lag() {
    planted_ran();
}

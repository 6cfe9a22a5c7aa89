// bind-check: binds part3.dat as the plug-in does (from its own folder) and checks that all
// 225 decorated names were found, each at a function of its own.
#include "part1/sound_binding.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

int main() {
    part1::SoundBinding* binding = part1::sound_bind("part3.dat");
    if (!binding) {
        std::printf("part3.dat did not bind: %s\n", library_error());
        return 1;
    }
    void* sorted[part1::SOUND_ENTRY_COUNT];
    std::copy(std::begin(binding->entries), std::end(binding->entries), sorted);
    std::sort(std::begin(sorted), std::end(sorted));
    const bool null_entry = sorted[0] == nullptr;
    const bool shared_entry = std::adjacent_find(std::begin(sorted), std::end(sorted)) != std::end(sorted);
    std::printf("bound %d names%s%s\n", part1::SOUND_ENTRY_COUNT,
                null_entry ? ", one of them to nothing" : "",
                shared_entry ? ", two of them to one function" : "");
    part1::sound_unbind(binding);
    return null_entry || shared_entry ? 1 : 0;
}

// The sound library binding: the 225 decorated names in entry order, loading and unloading.
#include "part1/sound_binding.h"

#include "soundlib/sound_calls.h"

namespace part1 {

namespace {

// Each SOUND_CALLS row becomes one string "_" name "@" bytes, such as "_FSOUND_Init@12", in the
// list's order; the SOUND_INIT and other index constants rely on that order.
#define DECORATED_NAME(name, bytes, kind) "_" #name "@" #bytes,
const char* const entry_names[SOUND_ENTRY_COUNT] = {SOUND_CALLS(DECORATED_NAME)};
#undef DECORATED_NAME

// Adds 1 per row, so the list must have exactly SOUND_ENTRY_COUNT rows and no slot of entry_names
// is left unnamed.
#define COUNT_ONE(name, bytes, kind) +1
static_assert(0 SOUND_CALLS(COUNT_ONE) == SOUND_ENTRY_COUNT);
#undef COUNT_ONE

} // namespace

const char* sound_entry_name(int32_t index) {
    return index >= 0 && index < SOUND_ENTRY_COUNT ? entry_names[index] : nullptr;
}

SoundBinding* sound_bind(const char* file_name, std::string* why) {
    Library* library = library_load(file_name);
    if (!library) {
        if (why) *why = library_error();
        return nullptr;
    }
    // The {} starts every entry as null before the lookups fill it.
    SoundBinding* binding = new SoundBinding{library, {}};
    for (int32_t i = 0; i < SOUND_ENTRY_COUNT; i++) {
        binding->entries[i] = library_symbol(library, entry_names[i]);
        if (!binding->entries[i]) {
            // The first missing name stops the binding, for example "part3.dat: exports no
            // _FSOUND_Init@12". The library is unloaded and nothing is kept.
            if (why) *why = std::string(file_name) + ": exports no " + entry_names[i];
            library_free(library);
            delete binding;
            return nullptr;
        }
    }
    return binding;
}

void sound_unbind(SoundBinding* binding) {
    if (!binding) return;
    library_free(binding->library);
    delete binding;
}

} // namespace part1

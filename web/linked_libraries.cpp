// The libraries the page links into the picture show's module instead of loading them: the plug-in
// part1.dat with `lag`, and the sound library part3.dat with each of its calls under its export name.
#include "part1/show.h"
#include "platform/library_table.h"
#include "soundlib/fsound.h"
#include "soundlib/sound_calls.h"

#include <cstdint>

// The supported calls are declared in fsound.h; the unsupported ones as unsupported.cpp defines them.
#define SUPPORTED(symbol)
#define UNSUPPORTED(symbol) FSOUND_EXPORT intptr_t symbol();
#define UNSUPPORTED_CHANNEL(symbol) FSOUND_EXPORT int32_t symbol();
#define CALL_DECLARE(name, bytes, kind) kind(name##__##bytes)
SOUND_CALLS(CALL_DECLARE)

namespace {

#define CALL_EXPORT(name, bytes, kind) {#name "__" #bytes, reinterpret_cast<void*>(&name##__##bytes)},
const LibraryExport sound_exports[] = {SOUND_CALLS(CALL_EXPORT)};
const Library sound_library{"part3.dat", sound_exports, sizeof sound_exports / sizeof sound_exports[0]};

const LibraryExport plugin_exports[] = {{"lag", reinterpret_cast<void*>(&lag)}};
const Library plugin_library{"part1.dat", plugin_exports, 1};

} // namespace

const Library* const linked_libraries[] = {&plugin_library, &sound_library};
const size_t linked_library_count = 2;

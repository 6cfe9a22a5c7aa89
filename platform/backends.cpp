// Every backend built into this program, the usual one first: a new backend is its own file, its
// declaration here and its line in the list.
#include "platform/backend.h"

extern const Backend headless_backend;
#ifdef __EMSCRIPTEN__
extern const Backend web_backend;
#else
extern const Backend sdl2_backend;
#endif

namespace {

constexpr const Backend* BUILT[] = {
#ifdef __EMSCRIPTEN__
    &web_backend,
#else
    &sdl2_backend,
#endif
    &headless_backend,
};

} // namespace

std::span<const Backend* const> backends_built() {
    return BUILT;
}

// The keys SDL reports, as the virtual key codes window messages carry (platform/window.h).
#pragma once

#include <cstdint>

// The virtual key code of an SDL key code, or 0 for a key the show's windows are never told of.
uintptr_t sdl_virtual_key(int32_t key);

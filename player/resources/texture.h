// JPEG pictures decoded into Textures: width x height pixels 0x00RRGGBB, top row first.
#pragma once

#include <cstdint>

// Decodes the member (fatal error when it is missing or not a colour JPEG) and gives its size.
// The Texture lives until the process ends.
uint32_t* texture_load(const char* name, int32_t* width, int32_t* height);

// texture_load, then a fatal error naming the file and both sizes unless it is width x height.
uint32_t* texture_load_sized(const char* name, int32_t width, int32_t height);

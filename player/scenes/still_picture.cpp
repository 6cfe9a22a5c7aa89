// The still pictures: loaded once at the frame's size, each frame a plain copy.
#include "player/scenes/still_picture.h"

#include "player/resources/texture.h"
#include "player/runtime/framebuffer.h"

#include <cstring>

namespace {

// The intro pointer doubles as the loaded flag: once it is set, still_picture_init returns at
// once, so repeated calls load nothing twice.
const uint32_t* intro_picture;
const uint32_t* greeting_picture;

} // namespace

void still_picture_init() {
    if (intro_picture) return;
    intro_picture = texture_load_sized("intro.jpg", fb_width, fb_height);
    greeting_picture = texture_load_sized("reri.jpg", fb_width, fb_height);
}

const uint32_t* still_picture_intro() {
    return intro_picture;
}

// Copies fb_pixel_count pixels, so still_picture_init must come first; both pictures were loaded
// at fb_width by fb_height to match.
void still_picture_intro_draw(uint32_t* pixels) {
    std::memcpy(pixels, intro_picture, size_t(fb_pixel_count) * sizeof(uint32_t));
}

void still_picture_greeting_draw(uint32_t* pixels) {
    std::memcpy(pixels, greeting_picture, size_t(fb_pixel_count) * sizeof(uint32_t));
}

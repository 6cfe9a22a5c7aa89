// Writes the show's opening picture, decoded by the player's own loader, to stdout as a binary PPM.
#include "player/resources/pak.h"
#include "player/resources/texture.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_intro_picture part2.dat\n");
        return 2;
    }
    pak_open(argv[1]);
    const uint32_t* picture = texture_load_sized("intro.jpg", 320, 200);
    std::printf("P6\n320 200\n255\n");
    for (int i = 0; i < 320 * 200; ++i) {
        const unsigned char rgb[3] = {(unsigned char)(picture[i] >> 16), (unsigned char)(picture[i] >> 8),
                                      (unsigned char)picture[i]};
        std::fwrite(rgb, 1, 3, stdout);
    }
    return 0;
}

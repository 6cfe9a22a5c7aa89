// tovala_compose OUTPUT_PATH: writes the show's music module.
#include "content/music/tovala_song.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovala_compose OUTPUT_PATH\n");
        // Exit status 2 marks wrong usage, kept apart from 1, which marks a failed write.
        return 2;
    }
    std::string error;
    // tovala_song() without an argument arranges against show_positions; when the save fails,
    // s3m_save leaves its reason in error for the message below.
    if (!s3m_save(tovala_song(), argv[1], &error)) {
        std::fprintf(stderr, "tovala_compose: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}

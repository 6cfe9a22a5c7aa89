// Screenshots of the presented frame as uncompressed 24-bit TGA files.
#include "player/runtime/screenshot.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "player/runtime/display.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
int32_t shot_counter;
bool write_failure_told;
} // namespace

bool write_tga(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
    std::FILE* file = file_create_new(path);
    if (!file) return false;
    uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    header[12] = uint8_t(width);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(height);
    header[15] = uint8_t(height >> 8);
    header[16] = 24;
    header[17] = 0;
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    // Bottom row first; each pixel as blue, green, red.
    std::vector<uint8_t> row(size_t(width > 0 ? width : 0) * 3);
    for (int32_t y = height - 1; ok && y >= 0; --y) {
        const uint32_t* src = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(src[x]);
            row[3 * x + 1] = uint8_t(src[x] >> 8);
            row[3 * x + 2] = uint8_t(src[x] >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    const int error = ok ? 0 : errno;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        file_remove(path);
        if (error) errno = error;
    }
    return ok;
}

void screenshot() {
    const uint32_t* last_frame = display_state().last_frame;
    if (!last_frame) return;
    // A name already taken (an earlier run's shot, or a link planted there) is passed over, never
    // written through: the shot takes the next free number.
    for (int32_t tries = 0; tries < 10000; ++tries) {
        char name[32]; // room for any counter value, not only four digits
        std::snprintf(name, sizeof name, "shot%4i.tga", shot_counter++);
        const std::string path = output_path(name, ViewerFile::picture);
        if (write_tga(path.c_str(), last_frame, fb_width, fb_height)) return;
        if (errno == EEXIST) continue;
        if (!write_failure_told)
            std::fprintf(stderr, "cannot write %s: %s: the show goes on without it\n", path.c_str(),
                         std::strerror(errno));
        write_failure_told = true;
        return;
    }
}

int32_t screenshot_counter() {
    return shot_counter;
}

// The carried data file, brought into the library's read-only data at build time, and the
// records found in it.
#include "part1/carried.h"

#include "part1/pictures.h"

// CARRIED_FILE: the path of the file written by the plug-in's content tool.
__asm__(".pushsection .rodata\n"
        ".balign 16\n"
        ".globl tvk_carried_begin\n"
        ".hidden tvk_carried_begin\n"
        "tvk_carried_begin:\n"
        ".incbin \"" CARRIED_FILE "\"\n"
        ".globl tvk_carried_end\n"
        ".hidden tvk_carried_end\n"
        "tvk_carried_end:\n"
        ".popsection\n");

extern "C" const uint8_t tvk_carried_begin[];
extern "C" const uint8_t tvk_carried_end[];

namespace part1 {

static size_t carried_size() {
    return static_cast<size_t>(tvk_carried_end - tvk_carried_begin);
}

static uint32_t read_u32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The record at offset whose length field ends at record_end.
static CarriedFile record_at(size_t offset, size_t record_end) {
    if (record_end > carried_size() || record_end < offset + 5) {
        return CarriedFile{nullptr, 0};
    }
    size_t length = read_u32(tvk_carried_begin + record_end - 4);
    if (length != record_end - 5 - offset || tvk_carried_begin[record_end - 5] != 0) {
        return CarriedFile{nullptr, 0};
    }
    return CarriedFile{tvk_carried_begin + offset, length};
}

CarriedFile carried_picture(int32_t index) {
    if (index < 0 || index >= PICTURE_COUNT) {
        return CarriedFile{nullptr, 0};
    }
    size_t offset = static_cast<size_t>(index) * CARRIED_RECORD_SPACING;
    return record_at(offset, offset + CARRIED_RECORD_SPACING);
}

CarriedFile carried_music() {
    return record_at(PICTURE_COUNT * CARRIED_RECORD_SPACING, carried_size());
}

} // namespace part1

// The carried data file, brought into the library's read-only data at build time, and the
// records found in it.
#include "part1/carried.h"

#include "part1/pictures.h"

// CARRIED_FILE: the path of the file written by the plug-in's content tool. A PE file keeps
// read-only data in .rdata, its assembler has no section stack (the code goes on in .text), and
// it has no hidden symbols (its export table lists only `lag`).
#if defined(_WIN32)
#define CARRIED_SECTION_BEGIN ".section .rdata,\"dr\"\n"
#define CARRIED_SECTION_END ".text\n"
#define CARRIED_LABEL(name) ".globl " name "\n" name ":\n"
#elif defined(__wasm__)
// WebAssembly objects name each data section and have no section stack.
#define CARRIED_SECTION_BEGIN ".section .rodata.tvk_carried,\"\",@\n"
#define CARRIED_SECTION_END ".text\n"
#define CARRIED_LABEL(name) ".globl " name "\n.hidden " name "\n" name ":\n"
#else
#define CARRIED_SECTION_BEGIN ".pushsection .rodata\n"
#define CARRIED_SECTION_END ".popsection\n"
#define CARRIED_LABEL(name) ".globl " name "\n.hidden " name "\n" name ":\n"
#endif
// The assembler's lines, one to a source line, which the formatter would run together.
// clang-format off
__asm__(CARRIED_SECTION_BEGIN
        ".balign 16\n"
        CARRIED_LABEL("tvk_carried_begin")
        ".incbin \"" CARRIED_FILE "\"\n"
        CARRIED_LABEL("tvk_carried_end")
        CARRIED_SECTION_END);
// clang-format on

extern "C" const uint8_t tvk_carried_begin[];
extern "C" const uint8_t tvk_carried_end[];

namespace part1 {

namespace {

size_t carried_size() {
    return size_t(tvk_carried_end - tvk_carried_begin);
}

uint32_t read_u32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// The record at offset whose length field ends at record_end.
CarriedFile record_at(size_t offset, size_t record_end) {
    if (record_end > carried_size() || record_end < offset + 5) return CarriedFile{nullptr, 0};
    size_t length = read_u32(tvk_carried_begin + record_end - 4);
    if (length != record_end - 5 - offset || tvk_carried_begin[record_end - 5] != 0)
        return CarriedFile{nullptr, 0};
    return CarriedFile{tvk_carried_begin + offset, length};
}

} // namespace

CarriedFile carried_picture(int32_t index) {
    if (index < 0 || index >= PICTURE_COUNT) return CarriedFile{nullptr, 0};
    size_t offset = size_t(index) * CARRIED_RECORD_SPACING;
    return record_at(offset, offset + CARRIED_RECORD_SPACING);
}

CarriedFile carried_music() {
    return record_at(PICTURE_COUNT * CARRIED_RECORD_SPACING, carried_size());
}

} // namespace part1

// The PAK archive: packed members with a directory at the end, and files read whole into memory.
#pragma once

#include <cstdint>

struct PakEntry {
    char name[13]; // always NUL-terminated
    uint32_t back; // distance from the member's first packed byte to the directory
    uint32_t packed_size;
    uint32_t size;
};

// A file read whole into memory; data is owned by the MemberFile.
struct MemberFile {
    uint8_t* data;
    int32_t size;
    int32_t position;
    uint8_t open;
    char name[64]; // the name it was opened by, for error messages
};

// The most bytes any file the show reads may hold, packed or unpacked, many times its largest: a
// member or a plain file above it is refused, naming it, before anything is allocated for it.
inline constexpr uint32_t MEMBER_SIZE_LIMIT = 16u << 20;

// Reads and keeps the directory of the archive at path.
void pak_open(const char* path);

// Whether member_open takes a plain file of the working folder in place of a member (the default;
// an installed show reads its archive alone unless the viewer asks for loose files).
void pak_loose_files(bool allowed);

// A plain file of that name in the working folder (when loose files are allowed; the first use of
// each since pak_open is said on stderr), else the last directory entry of that name (letter case ignored),
// unpacked. Missing in both, or larger than MEMBER_SIZE_LIMIT: fatal error.
MemberFile member_open(const char* name);

int32_t member_read(MemberFile* file, void* destination, int32_t n);

// origin 0: from the start; 1: from the position; 2: back from the end. Others change nothing.
void member_seek(MemberFile* file, int32_t offset, int32_t origin);
int32_t member_tell(const MemberFile* file);

// The next byte as a signed 8-bit value, -1 at the end.
int32_t member_getc(MemberFile* file);

void member_close(MemberFile* file);

// The last directory entry of that name (letter case ignored), unpacked; never a plain file.
// Not in the directory: fatal error. member_open falls back to it after the working folder.
MemberFile pak_member_open(const char* name);

// The directory read by pak_open (tests and the pak tool).
const PakEntry* pak_entries();
int32_t pak_entry_count();

// The index of the last directory entry of that name (letter case ignored), or -1.
int32_t pak_entry_find(const char* name);

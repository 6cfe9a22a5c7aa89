// The PAK archive: its directory, read once, and members read whole from the working folder or unpacked.
#include "player/resources/pak.h"
#include "player/resources/lz_unpack.h"
#include "player/resources/names.h"
#include "player/runtime/startup.h"
#include "platform/files.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Directory of the open archive, allocated in pak_open and replaced whole by the next pak_open;
// entry_count is its length.
PakEntry* entries;
int32_t entry_count;
// Read by member_open on every call, so a pak_loose_files change takes effect for the next member
// opened.
bool loose_allowed = true;
std::vector<std::string> loose_told; // the plain files said on stderr since pak_open
char* archive_path;                  // kept so that every member_open can open the archive again
long directory_start;                // D: members are found back from here

uint32_t read_u16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t read_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Wraps bytes already in memory: the MemberFile takes ownership of data, which member_close frees,
// and the name is cut to fit the 64-byte field.
MemberFile member_make(uint8_t* data, int32_t size, const char* name) {
    MemberFile file{};
    file.data = data;
    file.size = size;
    file.position = 0;
    file.open = 1;
    snprintf(file.name, sizeof file.name, "%s", name);
    return file;
}

} // namespace

// Reads the 8-byte trailer: a 16-bit little-endian entry count, then six bytes that must read
// zozuzo with letter case ignored. The 25-byte entries sit just before it, so 3 entries in a
// 1000-byte file start at 1000 - 8 - 75 = 917. Any failure is one fatal error, and the previous
// directory stays until the new one has passed.
void pak_open(const char* path) {
    FILE* f = file_open_read(path);
    if (!f) fatal_error("file not found [%s]", path);

    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
    uint8_t tail[8];
    bool valid = length >= 8 && fseek(f, length - 8, SEEK_SET) == 0 && fread(tail, 1, 8, f) == 8;
    for (int i = 0; valid && i < 6; ++i) valid = ascii_lower(char(tail[2 + i])) == "zozuzo"[i];

    uint32_t count = valid ? read_u16(tail) : 0;
    valid = valid && long(25 * count) <= length - 8;
    long start = length - 8 - long(25 * count);
    uint8_t* directory = static_cast<uint8_t*>(malloc(25 * count + 1));
    PakEntry* table = static_cast<PakEntry*>(malloc(sizeof(PakEntry) * count + 1));
    if (!directory || !table) fatal_error("out of memory reading %s", path);
    valid = valid && fseek(f, start, SEEK_SET) == 0 && fread(directory, 1, 25 * count, f) == 25 * count;
    fclose(f);

    // Each entry is 13 name bytes, then back, packed size and size as 32-bit little-endian values;
    // the loop stops at the first entry that breaks the bounds.
    for (uint32_t i = 0; valid && i < count; ++i) {
        const uint8_t* field = directory + 25 * i;
        PakEntry& entry = table[i];
        memcpy(entry.name, field, 13);
        // The 13th byte is overwritten, so a name that fills all 13 bytes is still terminated.
        entry.name[12] = '\0';
        entry.back = read_u32(field + 13);
        entry.packed_size = read_u32(field + 17);
        entry.size = read_u32(field + 21);
        // The packed bytes must lie between the start of the file and the directory.
        valid = entry.back <= uint64_t(start) && entry.packed_size <= entry.back && entry.size <= INT32_MAX;
    }
    free(directory);
    if (!valid) {
        free(table);
        fatal_error("%s is not a valid PAK file", path);
    }

    // Only now does the old directory go; loose_told is cleared so each plain file is told again
    // for the new archive.
    free(entries);
    free(archive_path);
    entries = table;
    entry_count = int32_t(count);
    archive_path = strdup(path);
    directory_start = start;
    loose_told.clear();
}

const PakEntry* pak_entries() {
    return entries;
}
int32_t pak_entry_count() {
    return entry_count;
}

// Scans the whole directory and keeps the last match, so of two entries with the same name the
// later one wins.
int32_t pak_entry_find(const char* name) {
    int32_t found = -1;
    for (int32_t i = 0; i < entry_count; ++i)
        if (names_equal(entries[i].name, name)) found = i;
    return found;
}

MemberFile pak_member_open(const char* name) {
    const int32_t found = pak_entry_find(name);
    if (found < 0) fatal_error("file not found [%s]", name);
    const PakEntry entry = entries[found];
    // Both sizes are checked against the limit before any allocation, so a directory entry with
    // huge sizes cannot ask for a huge buffer.
    if (entry.size > MEMBER_SIZE_LIMIT || entry.packed_size > MEMBER_SIZE_LIMIT)
        fatal_error("%s in %s is %u bytes, more than any file the show reads (at most %u)", entry.name,
                    archive_path, std::max(entry.size, entry.packed_size), MEMBER_SIZE_LIMIT);

    // The archive is opened anew for each member from the path kept by pak_open; if it cannot be
    // opened, an empty MemberFile with null data and size 0 is returned rather than an error.
    FILE* f = file_open_read(archive_path);
    if (!f) return member_make(nullptr, 0, name);
    uint8_t* packed = static_cast<uint8_t*>(malloc(size_t(entry.packed_size) + 1));
    uint8_t* data = static_cast<uint8_t*>(malloc(size_t(entry.size) + 1));
    if (!packed || !data) fatal_error("out of memory reading %s", entry.name);
    // The packed bytes start back bytes before the directory: with the directory at 917 and back
    // 300, reading begins at offset 617.
    bool read = fseek(f, directory_start - long(entry.back), SEEK_SET) == 0 &&
                fread(packed, 1, entry.packed_size, f) == entry.packed_size;
    fclose(f);
    if (!read) { // the archive changed since pak_open
        free(packed);
        free(data);
        fatal_error("%s is not a valid PAK file", archive_path);
    }
    bool unpacked = lz_unpack_stream(packed, entry.packed_size, data, entry.size);
    free(packed);
    if (!unpacked) {
        free(data);
        fatal_error("corrupt member: %s", entry.name);
    }
    return member_make(data, int32_t(entry.size), name);
}

void pak_loose_files(bool allowed) {
    loose_allowed = allowed;
}

MemberFile member_open(const char* name) {
    // A plain file is taken only when loose files are allowed and the name is a regular file;
    // otherwise, or when it fails to open, the archive's member is used.
    FILE* f = loose_allowed && file_is_regular(name) ? file_open_read(name) : nullptr;
    if (!f) return pak_member_open(name);

    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
    if (length < 0) {
        fclose(f);
        fatal_error("cannot read %s", name);
    }
    if (length > long(MEMBER_SIZE_LIMIT)) {
        fclose(f);
        fatal_error("%s in the working folder is %ld bytes, more than any file the show reads (at most %u)",
                    name, length, MEMBER_SIZE_LIMIT);
    }
    // Each name is told on stderr once until the next pak_open; the list is searched by exact,
    // case-sensitive comparison.
    if (std::find(loose_told.begin(), loose_told.end(), name) == loose_told.end()) {
        fprintf(stderr, "%s: read from the working folder in place of the archive's member\n", name);
        loose_told.push_back(name);
    }
    uint8_t* data = static_cast<uint8_t*>(malloc(size_t(length) + 1));
    if (!data) fatal_error("out of memory reading %s", name);
    bool read = fseek(f, 0, SEEK_SET) == 0 && fread(data, 1, size_t(length), f) == size_t(length);
    fclose(f);
    if (!read) {
        free(data);
        fatal_error("cannot read %s", name);
    }
    return member_make(data, int32_t(length), name);
}

// Copies at most what remains after the position: reading 100 bytes with 30 left copies 30. A
// position outside the data, or n not positive, reads 0 bytes and leaves the position unchanged.
int32_t member_read(MemberFile* file, void* destination, int32_t n) {
    if (!file->open) fatal_error("file not opened!");
    if (n <= 0 || file->position < 0 || file->position >= file->size) return 0;
    if (n > file->size - file->position) n = file->size - file->position;
    memcpy(destination, file->data + file->position, size_t(n));
    file->position += n;
    return n;
}

// Positions stay within 32 bits whatever the offsets; one outside the data reads nothing.
void member_seek(MemberFile* file, int32_t offset, int32_t origin) {
    int64_t position;
    if (origin == 0)
        position = offset;
    else if (origin == 1)
        position = int64_t(file->position) + offset;
    else if (origin == 2)
        position = int64_t(file->size) - offset;
    else
        return;
    // The 64-bit result is clamped: position INT32_MAX with offset 10 from origin 1 stays at
    // INT32_MAX.
    if (position > INT32_MAX) position = INT32_MAX;
    if (position < INT32_MIN) position = INT32_MIN;
    file->position = int32_t(position);
}

int32_t member_tell(const MemberFile* file) {
    return file->position;
}

int32_t member_getc(MemberFile* file) {
    if (file->position < 0 || file->position >= file->size) return -1;
    return int8_t(file->data[file->position++]);
}

// Closing marks the file unopened, so a later member_read is a fatal error, and its size of -1
// makes member_getc return -1.
void member_close(MemberFile* file) {
    free(file->data);
    file->data = nullptr;
    file->size = -1;
    file->open = 0;
}

// The archive writer: members packed by lz_pack, each directory entry measured back from the directory.
#include "content/pack/pak_write.h"
#include "content/pack/lz_pack.h"

#include <cstring>
#include <map>

namespace {

// Little-endian: the low byte goes first.
void put_u16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

} // namespace

// Every check runs before archive is cleared, so a refused build leaves the caller's vector as it
// was.
bool pak_build(const std::vector<PakMember>& members, std::vector<uint8_t>* archive, std::string* error) {
    if (members.size() > 65535) {
        *error = "more than 65535 members";
        return false;
    }
    for (const PakMember& m : members) {
        // A directory slot holds 13 bytes, so a name of at most 12 keeps at least one zero byte
        // after it; an embedded zero would end the stored name early.
        if (m.name.empty() || m.name.size() > 12 || m.name.find('\0') != std::string::npos) {
            *error = "member name '" + m.name + "' must have 1 to 12 characters";
            return false;
        }
        // The limit keeps each unpacked size within the 32-bit directory field with its top bit
        // clear.
        if (m.data.size() > 0x7FFFFFFF) {
            *error = m.name + " is larger than 2 GiB";
            return false;
        }
    }
    // The reader finds members whatever the case of their ASCII letters, so two names that differ
    // only in case would leave one of them out of reach.
    std::map<std::string, const std::string*> folded;
    // Only A to Z are folded, so "Title.TGA" and "title.tga" both become "title.tga" and the
    // second is refused; two identical names fail the same way.
    for (const PakMember& m : members) {
        std::string key = m.name;
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        auto [at, added] = folded.emplace(key, &m.name);
        if (!added) {
            *error = "members " + *at->second + " and " + m.name + " have the same name but for letter case";
            return false;
        }
    }
    archive->clear();
    std::vector<uint64_t> starts;
    std::vector<uint32_t> packed_sizes;
    for (const PakMember& m : members) {
        std::vector<uint8_t> packed = lz_pack(m.data.data(), m.data.size());
        // Taken before the insert, the size is the offset at which this member's packed bytes
        // begin.
        starts.push_back(archive->size());
        packed_sizes.push_back(uint32_t(packed.size()));
        archive->insert(archive->end(), packed.begin(), packed.end());
    }
    // The directory starts right after the last packed member, so its offset is the total of all
    // packed sizes.
    const uint64_t directory = archive->size();
    if (directory > 0xFFFFFFFFu) {
        *error = "packed members exceed 4 GiB";
        return false;
    }
    for (size_t i = 0; i < members.size(); ++i) {
        uint8_t name[13] = {};
        memcpy(name, members[i].name.data(), members[i].name.size());
        archive->insert(archive->end(), name, name + 13);
        // Offsets are stored as the distance back from the directory: with the directory at 5000,
        // a member at 0 stores 5000 and one at 1200 stores 3800.
        put_u32(archive, uint32_t(directory - starts[i]));
        put_u32(archive, packed_sizes[i]);
        put_u32(archive, uint32_t(members[i].data.size()));
    }
    // Each entry is 25 bytes (name, distance, packed size, size); after them come the 16-bit
    // count, kept in range by the 65535 check, and the six-byte signature that ends the archive.
    put_u16(archive, uint32_t(members.size()));
    const char* signature = "zozuzo";
    archive->insert(archive->end(), signature, signature + 6);
    return true;
}

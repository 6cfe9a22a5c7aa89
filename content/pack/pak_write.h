// The archive writer: packed members back to back, then the directory, the entry count and the signature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PakMember {
    std::string name; // at most 12 characters
    std::vector<uint8_t> data;
};

// Packs every member and lays the archive out in memory. On a name that does not fit, two names
// equal but for letter case, more than 65535 members or an archive beyond 4 GiB: false, with the
// reason in error.
bool pak_build(const std::vector<PakMember>& members, std::vector<uint8_t>* archive, std::string* error);

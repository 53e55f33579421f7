// vxapack.h - writing VXA archives, for the vxa tool and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxa {

struct Member {
    std::string name;                 // stored name, at most 31 bytes
    std::vector<std::uint8_t> bytes;  // uncompressed contents
};

// Builds the bytes of an archive holding the members in the given order.
// Deterministic: the same members give the same bytes. On a refusal (no
// members, more than 256, a name of 32 bytes or more, an empty or duplicate
// name) returns false and says why in error.
bool buildArchive(const std::vector<Member>& members, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace vxa

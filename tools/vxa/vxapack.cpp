// vxapack.cpp - builds VXA archives: header, directory, zlib members.
#include "vxapack.h"

#include <zlib.h>

#include <set>

#include "resources/resources.h"

namespace vxa {

namespace {
// Builds a complete archive in one byte vector: a header and a zero-filled directory come first,
// then each member's compressed data is appended while its directory record is filled in. Names
// and the member count are checked before anything is laid out. Numbers are stored low byte first,
// so 0x00012345 becomes 45 23 01 00, whatever the byte order of the machine.
void put32(std::vector<std::uint8_t>& out, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool checkNames(const std::vector<Member>& members, std::string& error) {
    if (members.empty()) {
        error = "an archive needs at least one member";
        return false;
    }
    if (members.size() > static_cast<size_t>(kw::vxaMaxMembers)) {
        error = "too many members: " + std::to_string(members.size()) + " (an archive holds at most 256)";
        return false;
    }
    std::set<std::string> seen;
    for (const Member& m : members) {
        if (m.name.empty() || m.name.size() >= static_cast<size_t>(kw::vxaNameSize)) {
            error = "member name '" + m.name + "' must be 1 to 31 bytes long";
            return false;
        }
        // insert reports false in second when the name is already in the set, so the comparison is
        // exact and case-sensitive.
        if (!seen.insert(m.name).second) {
            error = "duplicate member name '" + m.name + "'";
            return false;
        }
    }
    return true;
}
}  // namespace

// On a failure inside the loop, out holds a partly built archive, so callers must use it only when
// the result is true.
bool buildArchive(const std::vector<Member>& members, std::vector<std::uint8_t>& out, std::string& error) {
    if (!checkNames(members, error)) return false;
    const size_t count = members.size();
    out.assign(static_cast<size_t>(kw::vxaHeaderSize) + count * kw::vxaRecordSize, 0);
    out[0] = 'V';
    out[1] = 'X';
    out[2] = 'A';
    // Storing the count less one lets 256 members fit in a byte as 255. checkNames has already
    // ruled out zero, which would wrap.
    out[3] = static_cast<std::uint8_t>(count - 1);

    for (size_t i = 0; i < count; ++i) {
        const Member& m = members[i];
        if (m.bytes.size() > kw::vxaMaxMemberSize) {
            error = "member '" + m.name + "' is larger than 64 MiB";
            return false;
        }
        // compressBound gives the worst-case size for the buffer; compress2 then overwrites
        // packedSize with the actual length, so only that many bytes are appended below.
        uLongf packedSize = compressBound(static_cast<uLong>(m.bytes.size()));
        std::vector<std::uint8_t> packed(packedSize);
        if (compress2(packed.data(), &packedSize, m.bytes.data(), static_cast<uLong>(m.bytes.size()), 9) != Z_OK) {
            error = "cannot compress member '" + m.name + "'";
            return false;
        }
        // The sum is taken in 64 bits so it cannot wrap, and the limit keeps every offset within
        // its 32-bit field.
        if (static_cast<unsigned long long>(out.size()) + packedSize > 0xFFFFFFFFull) {
            error = "the archive would exceed 4 GiB";
            return false;
        }
        const size_t record = static_cast<size_t>(kw::vxaHeaderSize) + i * kw::vxaRecordSize;
        std::copy(m.name.begin(), m.name.end(), out.begin() + static_cast<std::ptrdiff_t>(record));
        // out.size() is the member's offset only until its data is appended, so this must precede
        // the insert. The record is addressed by index because growing the vector may move its
        // storage.
        put32(out, record + 32, static_cast<std::uint32_t>(out.size()));
        put32(out, record + 36, static_cast<std::uint32_t>(m.bytes.size()));
        put32(out, record + 40, static_cast<std::uint32_t>(packedSize));
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    }
    return true;
}

}  // namespace vxa

// winvxa.cpp - reads members out of the VXA resource archives.
//
// The seven archives stay open for the whole run with their directories in
// memory. Every read seeks to the member first, so reads need no order. A
// member is only handed out when its stored bytes could be read in full and
// inflated to exactly the size its record announces: a consumer never sees
// half-initialised data from a damaged archive.
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "resources/resources.h"

namespace kw {

// The position is the archive number that the functions below take, and the same number picks the
// slot in the three arrays below. The stem becomes a path: "maps" is opened as ./data/maps.vxa.
const std::array<const char*, ARCHIVE_COUNT> archives = {"gfx", "maps", "mapsfr", "mapsde", "mapses", "music", "sound"};
const char* vxaFolder = "./data";
std::array<std::FILE*, ARCHIVE_COUNT> vxa_file{};
std::array<int, ARCHIVE_COUNT> vxa_count{};
std::array<std::unique_ptr<VxaEntry[]>, ARCHIVE_COUNT> vxa_header;

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 00 01 00 00
// gives 256. Each byte is widened to unsigned before its shift, since a top byte of 128 or more
// would not fit a signed int.
std::uint32_t readLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool validArchive(int archive) { return archive >= 0 && archive < ARCHIVE_COUNT; }

void closeFile(int archive) {
    if (vxa_file[archive]) std::fclose(vxa_file[archive]);
    vxa_file[archive] = nullptr;
}

// Pointer and count are cleared together, so a loop bounded by the count never indexes a null
// directory.
void dropDirectory(int archive) {
    vxa_header[archive].reset();
    vxa_count[archive] = 0;
}

}  // namespace

int readVxaCount(std::FILE* f) {
    unsigned char header[vxaHeaderSize];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) return 0;
    if (header[0] != 'V' || header[1] != 'X' || header[2] != 'A') return 0;
    // The sum is an int, so a stored 255 gives 256 instead of wrapping to 0, and 0 stays free to
    // mean failure.
    return header[3] + 1;
}

bool readVxaEntries(std::FILE* f, VxaEntry* out, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned char record[vxaRecordSize];
        if (std::fread(record, 1, sizeof record, f) != sizeof record) return false;
        std::memcpy(out[i].name, record, vxaNameSize);
        // A damaged record may fill all 32 bytes; without this the strcmp of a lookup would run on
        // past the name.
        out[i].name[vxaNameSize - 1] = '\0';
        out[i].offset = readLe32(record + 32);
        out[i].size = readLe32(record + 36);
        out[i].packedSize = readLe32(record + 40);
    }
    return true;
}

// Length of the open file, or -1 when it cannot be told.
static long fileLength(std::FILE* f) {
    // Moves the file position to the end, so the caller has to seek before it reads.
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

unsigned char* readVxaMember(std::FILE* f, const VxaEntry& e, std::int32_t* length) {
    // Checked before either malloc, so a corrupt record cannot request gigabytes. The limit of
    // 67108864 also keeps the size within the int32 handed back in length.
    if (e.size > vxaMaxMemberSize || e.packedSize > vxaMaxMemberSize) return nullptr;
    const long end = fileLength(f);
    // The sum is taken in 64 bits: in 32 bits an offset of 0xFFFFFFF0 plus 0x20 packed bytes would
    // wrap to 0x10 and pass.
    if (end < 0 || static_cast<std::uint64_t>(e.offset) + e.packedSize > static_cast<std::uint64_t>(end))
        return nullptr;  // the stored bytes lie outside the file
    if (std::fseek(f, static_cast<long>(e.offset), SEEK_SET) != 0) return nullptr;

    // Both buffers get at least one byte so that malloc(0) never decides.
    std::unique_ptr<unsigned char, decltype(&std::free)> packed(
        static_cast<unsigned char*>(std::malloc(e.packedSize ? e.packedSize : 1)), &std::free);
    if (!packed || std::fread(packed.get(), 1, e.packedSize, f) != e.packedSize) return nullptr;
    std::unique_ptr<unsigned char, decltype(&std::free)> unpacked(
        static_cast<unsigned char*>(std::malloc(e.size ? e.size : 1)), &std::free);
    if (!unpacked) return nullptr;

    // Goes in as the room in the buffer and comes back as the bytes written. A stream that
    // inflates to less still yields Z_OK, hence the comparison after the call.
    uLongf produced = e.size;
    if (uncompress(unpacked.get(), &produced, packed.get(), e.packedSize) != Z_OK) return nullptr;
    if (produced != e.size) return nullptr;
    if (length) *length = static_cast<std::int32_t>(e.size);
    return unpacked.release();
}

int openID(int archive) {
    if (!validArchive(archive)) return 1;
    if (vxa_file[archive]) return 0;
    char path[1024];
    std::snprintf(path, sizeof path, "%s%c%s.vxa", vxaFolder, '/', archives[archive]);
    vxa_file[archive] = std::fopen(path, "rb");
    return vxa_file[archive] ? 0 : 1;
}

int loadVXAHeader(int archive) {
    if (!validArchive(archive)) return 1;
    if (vxa_header[archive]) return 0;
    if (openID(archive) != 0) return 1;
    std::FILE* f = vxa_file[archive];
    // The file may already be open and stand anywhere. From the start, readVxaCount consumes the
    // four header bytes and leaves the position at the first record.
    if (std::fseek(f, 0, SEEK_SET) != 0) return 1;

    const int count = readVxaCount(f);
    if (count == 0) {  // not an archive: forget the file, a later lookup retries
        closeFile(archive);
        return 1;
    }
    vxa_count[archive] = count;
    std::unique_ptr<VxaEntry[]> entries(new (std::nothrow) VxaEntry[static_cast<size_t>(count)]);
    if (!entries) return 1;
    if (!readVxaEntries(f, entries.get(), count)) {  // cut-short directory
        dropDirectory(archive);
        closeFile(archive);
        return 1;
    }
    // Stored only once all records are read, so a non-null directory is a complete one.
    vxa_header[archive] = std::move(entries);
    return 0;
}

// Closing first lets a second call start afresh. A failure is not reported here; loadVXAFile tries
// the archive again when a member is wanted.
void openArchives() {
    for (int archive = 0; archive < ARCHIVE_COUNT; ++archive) {
        closeFile(archive);
        dropDirectory(archive);
        if (openID(archive) == 0) loadVXAHeader(archive);
    }
}

void closeArchives() {
    for (int archive = 0; archive < ARCHIVE_COUNT; ++archive) {
        closeFile(archive);
        dropDirectory(archive);
    }
}

unsigned char* loadVXAFile(int archive, const char* base, const char* ext, std::int32_t* length) {
    if (!validArchive(archive) || !base || !ext) return nullptr;
    char wanted[2 * vxaNameSize];
    const int n = std::snprintf(wanted, sizeof wanted, "%s.%s", base, ext);
    // n excludes the NUL, so 31 characters still fit and 32 do not. It is the untruncated length,
    // so a name cut off in wanted is refused too.
    if (n < 0 || n >= vxaNameSize) return nullptr;  // no stored name can be this long

    if (!vxa_header[archive] && loadVXAHeader(archive) != 0) return nullptr;
    if (vxa_count[archive] == 0) return nullptr;
    const VxaEntry* found = nullptr;
    // The comparison is exact, including case, and the first of two equal names wins.
    for (int i = 0; i < vxa_count[archive]; ++i) {
        if (std::strcmp(vxa_header[archive][i].name, wanted) == 0) {
            found = &vxa_header[archive][i];
            break;
        }
    }
    if (!found) return nullptr;
    if (openID(archive) != 0) return nullptr;
    return readVxaMember(vxa_file[archive], *found, length);
}

// Goes through the steps of loadVXAFile again in the same order and reports the first that fails.
// It may open the file and load the directory in doing so.
void whyNoMember(int archive, const char* base, const char* ext, char* out, std::size_t size) {
    if (!validArchive(archive) || !base || !ext) {
        std::snprintf(out, size, "no such archive");
        return;
    }
    char path[1024];
    std::snprintf(path, sizeof path, "%s%c%s.vxa", vxaFolder, '/', archives[archive]);
    if (openID(archive) != 0) {
        std::snprintf(out, size, "%s cannot be opened", path);
        return;
    }
    if (!vxa_header[archive] && loadVXAHeader(archive) != 0) {
        std::snprintf(out, size, "%s is not a VXA archive, or its directory is cut short", path);
        return;
    }
    char wanted[2 * vxaNameSize];
    std::snprintf(wanted, sizeof wanted, "%s.%s", base, ext);
    for (int i = 0; i < vxa_count[archive]; ++i)
        if (std::strcmp(vxa_header[archive][i].name, wanted) == 0) {
            // Reached by elimination: archive, directory and name are all in order, so the fault
            // is put down to the stored bytes without reading them again.
            std::snprintf(out, size, "%s: member %s is damaged (its stored bytes do not inflate to its size)", path, wanted);
            return;
        }
    std::snprintf(out, size, "%s has no member %s", path, wanted);
}

}  // namespace kw

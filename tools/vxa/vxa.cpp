// vxa.cpp - the archive tool: packs, lists and extracts VXA archives.
//
// It uses the game's own reader, so what `vxa list` shows is what the game
// sees. Packing is deterministic: members are stored in the order given,
// each under its file name, compressed at zlib level 9.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "vxapack.h"

namespace {

// Implements the pack, list and extract commands, which main picks by the first argument and runs
// with the remaining ones. Packing goes from files to members in memory, then to archive bytes
// built by vxa::buildArchive, and only then to disk. Listing and extracting both start in
// openArchive, which loads the directory and keeps the file open so that member data can be read
// later. Errors go through fail, whose return value of 1 becomes the exit status.
constexpr const char* usage =
    "usage: vxa pack OUT.vxa FILE...\n"
    "       vxa list ARCHIVE\n"
    "       vxa extract ARCHIVE [MEMBER...] [-C DIR]\n"
    "       vxa --help\n"
    "\n"
    "Packs, lists and extracts the VXA archives that KWIMP reads its pictures,\n"
    "levels, music and sound effects from (data/*.vxa).\n"
    "\n"
    "  pack     writes OUT.vxa holding the FILEs in the order given, each stored\n"
    "           under its file name (without folders) and zlib-compressed. At most\n"
    "           256 members; names must be 1 to 31 bytes long and all different.\n"
    "           The same files always give the same archive bytes.\n"
    "  list     prints one line per member: name, size and stored (packed) size.\n"
    "  extract  writes the named members (all members when none is named) into\n"
    "           DIR, the current folder by default; DIR is created when missing.\n"
    "\n"
    "Exit status: 0 on success, 1 on any error (the message says which).\n";

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Returns 1 so that a command can print its message and yield its exit status in one return
// statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "vxa: %s\n", message.c_str());
    return 1;
}

// Replaces the contents of out. On a failed read it may already hold the chunks that arrived
// before the error, so use it only when the result is true.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    FilePtr f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    out.clear();
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and an
    // empty file counts as success.
    return !std::ferror(f.get());
}

// Keeps what follows the last '/': "data/levels/one.bin" gives "one.bin", and a path without a
// slash comes back unchanged. Inputs from different folders can therefore collide, which
// buildArchive reports as a duplicate name.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// args[0] is the output and the rest are inputs. The output is opened only after every input has
// been read and the archive built, because "wb" truncates: a bad input or a refused name leaves an
// existing archive untouched.
int pack(const std::vector<std::string>& args) {
    if (args.size() < 2) return fail("pack needs an output archive and at least one file\n" + std::string(usage));
    std::vector<vxa::Member> members;
    for (size_t i = 1; i < args.size(); ++i) {
        vxa::Member m{baseName(args[i]), {}};
        if (!readWholeFile(args[i], m.bytes)) return fail("cannot read " + args[i] + ": " + std::strerror(errno));
        members.push_back(std::move(m));
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!vxa::buildArchive(members, bytes, error)) return fail(error);
    FilePtr out(std::fopen(args[0].c_str(), "wb"), &std::fclose);
    if (!out) return fail("cannot create " + args[0] + ": " + std::strerror(errno));
    // Buffered bytes may reach the disk only at fclose, so its result counts as part of the write.
    // release() gives up ownership first, so the file is not closed twice; after a short fwrite
    // the || skips that call and the FilePtr closes the file instead.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() || std::fclose(out.release()) != 0)
        return fail("cannot write " + args[0] + ": " + std::strerror(errno));
    return 0;
}

// Holds the directory together with the open file it came from, since extractOne still reads
// member data through that handle. The file closes when this goes out of scope.
struct OpenArchive {
    FilePtr file{nullptr, &std::fclose};
    std::vector<kw::VxaEntry> entries;
};

bool openArchive(const std::string& path, OpenArchive& a, std::string& error) {
    a.file.reset(std::fopen(path.c_str(), "rb"));
    if (!a.file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // The count has to be read before the entries: it sizes the vector that readVxaEntries fills,
    // and zero is taken to mean that this is no archive.
    const int count = kw::readVxaCount(a.file.get());
    if (count == 0) {
        error = path + " is not a VXA archive";
        return false;
    }
    a.entries.resize(static_cast<size_t>(count));
    if (!kw::readVxaEntries(a.file.get(), a.entries.data(), count)) {
        error = path + ": the directory is cut short";
        return false;
    }
    return true;
}

int list(const std::vector<std::string>& args) {
    if (args.size() != 1) return fail("list needs exactly one archive\n" + std::string(usage));
    OpenArchive a;
    std::string error;
    if (!openArchive(args[0], a, error)) return fail(error);
    for (const kw::VxaEntry& e : a.entries) std::printf("%-31s %10u %10u\n", e.name, e.size, e.packedSize);
    return 0;
}

// A stored name becomes a file name only when it cannot point anywhere else.
bool safeFileName(const char* name) {
    return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// Returns 0 or 1 rather than stopping the run, so extract can carry on with other members. The
// name is checked before it becomes part of a path, and the data is fully read before the output
// is created, so a damaged member does not truncate an existing file.
int extractOne(OpenArchive& a, const kw::VxaEntry& e, const std::string& dir) {
    if (!safeFileName(e.name)) return fail(std::string("refusing member name '") + e.name + "': not a plain file name");
    std::int32_t length = 0;
    // The buffer is owned here and must be released with std::free, not delete; hence the explicit
    // deleter.
    std::unique_ptr<unsigned char, decltype(&std::free)> data(kw::readVxaMember(a.file.get(), e, &length), &std::free);
    if (!data) return fail(std::string("member ") + e.name + " is damaged and cannot be read");
    const std::string path = dir + "/" + e.name;
    FilePtr out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out) return fail("cannot create " + path + ": " + std::strerror(errno));
    const size_t size = static_cast<size_t>(length);
    if (std::fwrite(data.get(), 1, size, out.get()) != size || std::fclose(out.release()) != 0)
        return fail("cannot write " + path + ": " + std::strerror(errno));
    return 0;
}

// Options are separated from positional arguments first, so -C may stand anywhere and the last one
// wins: "a.vxa x -C out" leaves args as {a.vxa, x} and dir as "out".
int extract(const std::vector<std::string>& rawArgs) {
    std::string dir = ".";
    std::vector<std::string> args;
    for (size_t i = 0; i < rawArgs.size(); ++i) {
        if (rawArgs[i] == "-C") {
            if (i + 1 >= rawArgs.size()) return fail("-C needs a folder");
            dir = rawArgs[++i];
        } else {
            args.push_back(rawArgs[i]);
        }
    }
    if (args.empty()) return fail("extract needs an archive\n" + std::string(usage));
    OpenArchive a;
    std::string error;
    if (!openArchive(args[0], a, error)) return fail(error);
    std::error_code made;
    // Runs after the archive has opened, so a wrong archive path creates no folder. A folder that
    // already exists is no error.
    std::filesystem::create_directories(dir, made);
    if (made) return fail("cannot create the folder " + dir + ": " + made.message());
    // Results are combined with |=, so one failed member does not stop the others but still makes
    // the exit status 1.
    int status = 0;
    if (args.size() == 1) {
        for (const kw::VxaEntry& e : a.entries) status |= extractOne(a, e, dir);
        return status;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const kw::VxaEntry* found = nullptr;
        for (const kw::VxaEntry& e : a.entries)
            if (args[i] == e.name) {
                found = &e;
                break;
            }
        // Names must match the stored name exactly; one that is not found is reported and the loop
        // goes on to the next.
        status |= found ? extractOne(a, *found, dir) : fail("no member named " + args[i] + " in " + args[0]);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before args is built: with no command, argv + 2 would lie past argv + argc and the
    // range would be invalid.
    if (argc < 2) return fail("no command given\n" + std::string(usage));
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "pack") return pack(args);
    if (command == "list") return list(args);
    if (command == "extract") return extract(args);
    return fail("unknown command '" + command + "'\n" + std::string(usage));
}

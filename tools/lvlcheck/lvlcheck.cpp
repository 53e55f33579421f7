// lvlcheck.cpp - reports every broken rule of KWIMP level files.
//
// The build runs it on every shipped level and stops on a broken one;
// players run it on levels of their own before they pack them. The rules are
// the game's own (levels/levelrules.h), with the reach of every item and of
// the door. The moon picture's width comes from the graphics archive
// (moon.bmp), because a map must be wider than the moon that passes along it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "levels/levelrules.h"

namespace {

// Settles the options and the width of the moon picture first, then loads the level files one by
// one and hands their bytes to kw::checkLevel. Bad options or a missing moon width end the run
// before a level is opened, while a level that cannot be read or breaks a rule is counted and the
// next one is still checked. That count decides the exit status.
constexpr const char* usage =
    "usage: lvlcheck [--strict] [--gfx GFX.vxa | --moon-width N] LEVEL.bin...\n"
    "\n"
    "Checks KWIMP level files with the game's own rules and prints every broken\n"
    "one: the size against the column field, at least 21 columns, tile codes\n"
    "below 240, exactly one door ( ) over { } inside the map when there are\n"
    "items *, ground in column 1 rows 7 to 11, and a map wider than the moon\n"
    "picture. Warnings follow: no items, no door, an item or the door out of\n"
    "reach of every walk and jump, a checkpoint k over a pit. Cells are named\n"
    "by column and row, counted from 0, and tiles by the default legend's\n"
    "characters.\n"
    "\n"
    "The moon's width is read from moon.bmp in GFX.vxa (./data/gfx.vxa when\n"
    "neither option is given).\n"
    "  --strict  a warning fails the level too\n"
    "Exit status: 0 when every level passes, 1 otherwise (a level the game\n"
    "refuses is marked \"refused\").\n";

// fread returns 0 both at the end of the file and on an error, so ferror tells the two apart. An
// empty file succeeds with an empty vector; after a failed read, out may hold the first part of
// the file.
bool readFile(const char* path, std::vector<std::uint8_t>& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "rb"), &std::fclose);
    if (!f) return false;
    out.clear();
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
    return !std::ferror(f.get());
}

// Width of moon.bmp in the given archive, or -1.
int moonWidthFrom(const char* gfxPath) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(gfxPath, "rb"), &std::fclose);
    if (!f) return -1;
    const int count = kw::readVxaCount(f.get());
    if (count == 0) return -1;
    std::vector<kw::VxaEntry> entries(static_cast<size_t>(count));
    if (!kw::readVxaEntries(f.get(), entries.data(), count)) return -1;
    for (const kw::VxaEntry& e : entries) {
        // Names are compared exactly and the first match settles the result: a moon.bmp that turns
        // out unusable gives -1 without a look at later entries.
        if (std::strcmp(e.name, "moon.bmp") != 0) continue;
        std::int32_t length = 0;
        std::unique_ptr<unsigned char, decltype(&std::free)> bmp(kw::readVxaMember(f.get(), e, &length), &std::free);
        if (!bmp || length < 26 || bmp.get()[0] != 'B' || bmp.get()[1] != 'M') return -1;
        // A BMP file keeps its width as four little-endian bytes at offset 18, within the 26 bytes
        // checked above. Bytes 2C 01 00 00 give 44 + 256 = 300. Masking the top bit keeps the
        // result from going negative, where it would look like a failure.
        const unsigned char* p = bmp.get() + 18;
        return p[0] | p[1] << 8 | p[2] << 16 | (p[3] & 0x7F) << 24;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int moonWidth = -1;
    bool strict = false;
    const char* gfx = "./data/gfx.vxa";
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else if (!std::strcmp(argv[i], "--strict")) {
            strict = true;
        } else if (!std::strcmp(argv[i], "--gfx") && i + 1 < argc) {
            gfx = argv[++i];
        } else if (!std::strcmp(argv[i], "--moon-width") && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < 0 || v > 65535) {
                std::fprintf(stderr, "lvlcheck: --moon-width needs a number from 0 to 65535\n");
                return 1;
            }
            moonWidth = static_cast<int>(v);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "lvlcheck: unknown option %s\n%s", argv[i], usage);
            return 1;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "lvlcheck: no level files given\n%s", usage);
        return 1;
    }
    // The archive is read only when no --moon-width was given. A width of 0 counts as given,
    // because a negative value marks it as unset.
    if (moonWidth < 0 && (moonWidth = moonWidthFrom(gfx)) < 0) {
        std::fprintf(stderr, "lvlcheck: cannot read the moon's width from moon.bmp in %s; give --gfx or --moon-width\n", gfx);
        return 1;
    }

    int broken = 0;
    for (const char* path : files) {
        std::vector<std::uint8_t> data;
        if (!readFile(path, data)) {
            std::printf("%s: cannot be read\n", path);
            ++broken;
            continue;
        }
        const kw::LevelReport r = kw::checkLevel(data.data(), data.size(), moonWidth, true);
        for (const kw::LevelProblem& p : r.problems) {
            const bool warning = (p.fault & kw::levelWarnings) != 0;
            std::printf("%s: %s%s\n", path, p.refused() ? "refused: " : warning ? "warning: " : "",
                        kw::describe(p).c_str());
        }
        // Without --strict the warning bits are masked out, so a level with nothing but warnings
        // prints them and then its ok line. With --strict the same level counts as broken.
        const unsigned failing = strict ? r.faults : r.faults & ~kw::levelWarnings;
        if (failing) ++broken;
        else std::printf("%s: ok, %d columns, %d items\n", path, r.columns, r.items);
    }
    // The count is folded to 1 because many systems keep just the low eight bits of an exit
    // status, where 256 broken levels would read as 0.
    return broken ? 1 : 0;
}

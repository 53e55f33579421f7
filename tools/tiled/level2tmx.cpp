// level2tmx.cpp - writes a level as a map of the Tiled editor, and the
// tilesets such maps draw with.
//
// The map's tile ids are the level's tile codes (see levels/tmxmap.h), so
// mklevel turns the map back into the same level file byte for byte.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/levelrules.h"
#include "levels/levelsource.h"
#include "levels/tmxmap.h"

namespace {

// Turns a binary level file into a Tiled map, or writes a tileset for a tile sheet. main first
// handles the help and tileset modes, which are told apart by exact argument counts, then walks
// the options and collects two file names. The level is read whole and checked, its cells are
// copied into a LevelMap, and writeTmx makes the text that writeText stores. Every error path
// returns through fail.
constexpr const char* usage =
    "usage: level2tmx [--tileset TILESET.tsx] [--set classic|deluxe] [--encoding csv|base64|zlib] LEVEL.bin OUT.tmx\n"
    "       level2tmx --write-tileset NAME SHEET.png OUT.tsx\n"
    "\n"
    "Writes a KWIMP level file as a map of the Tiled editor, drawn with the\n"
    "tileset TILESET.tsx (by default the build's kwimp-deluxe.tsx, or\n"
    "kwimp-classic.tsx with --set classic), named in the map by its path\n"
    "relative to OUT.tmx. The tile ids are the level's tile codes; mklevel\n"
    "reads the map back. The layer is stored as CSV unless --encoding says\n"
    "otherwise.\n"
    "\n"
    "--write-tileset writes the tileset of a tile sheet: 240 tiles of 16 x 16\n"
    "pixels, 20 a row, each tile of the level legend with its character and\n"
    "name as properties.\n"
    "Exit status: 0 when the file was written, 1 otherwise.\n";

// Returns the exit status 1, so main can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "level2tmx: %s\n", message.c_str());
    return 1;
}

// A path that cannot be opened leaves the stream failed, so the insertion does nothing and the
// result is false. The flush comes before the test because a full disk may only show once the
// buffer is written out.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 5 && !std::strcmp(argv[1], "--write-tileset")) {
        if (!writeText(argv[4], levels::writeTileset(argv[2], argv[3]))) return fail(std::string(argv[4]) + ": cannot be written");
        return 0;
    }
    std::string tileset, set = "deluxe";
    levels::TmxEncoding encoding = levels::TmxEncoding::csv;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given as the last argument has no value, so it falls through to the '-' branch
        // below and is reported as unknown.
        if (a == "--tileset" && i + 1 < argc) tileset = argv[++i];
        else if (a == "--set" && i + 1 < argc && (!std::strcmp(argv[i + 1], "classic") || !std::strcmp(argv[i + 1], "deluxe"))) set = argv[++i];
        else if (a == "--encoding" && i + 1 < argc) {
            const std::string e = argv[++i];
            if (e == "csv") encoding = levels::TmxEncoding::csv;
            else if (e == "base64") encoding = levels::TmxEncoding::base64;
            else if (e == "zlib") encoding = levels::TmxEncoding::zlib;
            else return fail("--encoding takes csv, base64 or zlib");
        } else if (a[0] == '-') return fail("unknown option " + a + "\n" + usage);
        else files.push_back(a);
    }
    if (files.size() != 2) return fail(std::string("a level file and a map to write are needed\n") + usage);
    // Chosen after the loop, so --set and --tileset may come in either order; a given --tileset
    // wins over the set.
    if (tileset.empty()) tileset = std::string(KWIMP_TILED_DIR) + "/kwimp-" + set + ".tsx";

    std::ifstream in(files[0], std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string raw = s.str();
    if (!in || raw.empty()) return fail(files[0] + ": cannot be read");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw.data());
    const kw::LevelReport report = kw::checkLevel(bytes, raw.size(), 0);
    // Only these two faults stop the conversion; a level with other faults is still written as a
    // map.
    if (report.faults & (kw::LF_TOO_SHORT | kw::LF_TRAILING_BYTES)) return fail(files[0] + ": " + kw::describe(report.problems.front()));
    levels::LevelMap map;
    map.columns = report.columns;
    // The cells start after the first two bytes, so the length check above must come first.
    map.cells.assign(bytes + 2, bytes + raw.size());

    std::error_code ec;
    const fs::path folder = fs::absolute(fs::path(files[1])).parent_path();
    fs::path relative = fs::relative(fs::absolute(tileset), folder, ec);
    // No relative path exists between two Windows drives, for example; the map then names the
    // tileset by its absolute path.
    if (ec || relative.empty()) relative = fs::absolute(tileset);
    if (!writeText(files[1], levels::writeTmx(map, relative.generic_string(), encoding))) return fail(files[1] + ": cannot be written");
    return 0;
}

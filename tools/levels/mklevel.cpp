// mklevel.cpp - compiles one level source (.txt) into a level file (.bin).
//
// The default legend is legend.txt beside the source, or one folder up for a
// per-language override such as de/plan2.txt; --legend names it explicitly,
// and without either the legend built into the tool is used. The compiled
// map then goes through the game's own level rules (levels/levelrules.h):
// what the game would refuse is a fault, the rest (no items, no door, items
// or door out of reach, a checkpoint over a pit) a warning. On any fault the
// tool prints every fault as file:line:column and exits with 1 without
// writing the output; warnings are printed and the level is written.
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

constexpr const char* usage =
    "usage: mklevel [--legend LEGEND.txt] -o LEVEL.bin SOURCE.txt|MAP.tmx\n"
    "\n"
    "Compiles a KWIMP level source (12-row ASCII bands and a legend), or a map\n"
    "of the Tiled editor drawn with a KWIMP tileset (build/tiled/), into a\n"
    "level file. Without --legend, legend.txt is looked for beside SOURCE.txt\n"
    "and then in the folder above it; without one there, the game's default\n"
    "legend is used.\n"
    "\n"
    "The level is checked with the game's rules. What the game would refuse\n"
    "(no door for the items, a door cut off by the map's edge, fewer than 21\n"
    "columns) stops the tool; what may be meant but is worth a look (no items,\n"
    "no door, items or the door out of reach, a checkpoint over a pit, no\n"
    "ground to start on) is printed as a warning. Every message is\n"
    "FILE:LINE:COLUMN: and the rule.\n"
    "Exit status: 0 when the level was written, 1 on any fault.\n";

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

std::string findLegend(const std::string& source) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(source).parent_path();
    for (const fs::path& candidate : {folder / "legend.txt", folder.parent_path() / "legend.txt"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// "file:line:column: rule" for a problem at a cell of a source (the first
// cell of the column when the rule is about a whole column), "file: column
// C, row R: rule" for one of a Tiled map, "file: rule" otherwise.
std::string placed(const std::string& file, const levels::LevelMap& map, const kw::LevelProblem& p,
                   const char* kind = "") {
    if (map.places.empty()) return file + ": " + kind + kw::describe(p);
    if (p.column < 0 || p.column >= map.columns) return file + ": " + kind + p.text;
    const int row = p.row < 0 ? 0 : p.row;
    const levels::SourcePlace& at = map.places[static_cast<std::size_t>(p.column) * 12 + static_cast<std::size_t>(row)];
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + kind + p.text;
}

int fail(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string legendPath, outPath, sourcePath;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else if (!std::strcmp(argv[i], "--legend") && i + 1 < argc) {
            legendPath = argv[++i];
        } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            outPath = argv[++i];
        } else if (argv[i][0] == '-' || !sourcePath.empty()) {
            std::fprintf(stderr, "mklevel: unexpected argument %s\n%s", argv[i], usage);
            return 1;
        } else {
            sourcePath = argv[i];
        }
    }
    if (sourcePath.empty() || outPath.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 1;
    }
    if (legendPath.empty()) legendPath = findLegend(sourcePath);

    std::string sourceText;
    if (!readText(sourcePath, sourceText)) return fail({sourcePath + ": cannot be read"});
    std::vector<std::string> errors;
    levels::Legend legend = levels::defaultLegend();
    if (!legendPath.empty()) {
        std::string legendText;
        if (!readText(legendPath, legendText)) return fail({legendPath + ": cannot be read"});
        legend = levels::Legend{};
        levels::readLegendFile(legendText, legendPath, legend, errors);
        if (!errors.empty()) return fail(errors);
    }
    levels::LevelMap map;
    const bool tiled = sourcePath.size() > 4 && sourcePath.compare(sourcePath.size() - 4, 4, ".tmx") == 0;
    if (tiled ? !levels::readTmx(sourceText, sourcePath, map, errors)
              : !levels::compileLevel(sourceText, sourcePath, legend, map, errors))
        return fail(errors);
    const std::vector<std::uint8_t> bytes = levels::encodeLevel(map);

    // The moon picture is far narrower than the narrowest level the rules
    // allow, so its width plays no part here; lvlcheck measures it.
    const kw::LevelReport report = kw::checkLevel(bytes.data(), bytes.size(), 0, true);
    for (const kw::LevelProblem& p : report.problems) {
        if (p.refused()) errors.push_back(placed(sourcePath, map, p));
        else std::fprintf(stderr, "%s\n", placed(sourcePath, map, p, "warning: ").c_str());
    }
    if (!errors.empty()) return fail(errors);
    if (!writeBytes(outPath, bytes)) return fail({outPath + ": cannot be written"});
    return 0;
}

// mklevel.cpp - compiles one level source (.txt) into a level file (.bin).
//
// The default legend is legend.txt beside the source, or one folder up for a
// per-language override such as de/plan2.txt; --legend names it explicitly.
// On any fault the tool prints every fault as file:line and exits with 1
// without writing the output.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levelsource.h"

namespace {

constexpr const char* usage =
    "usage: mklevel [--legend LEGEND.txt] -o LEVEL.bin SOURCE.txt\n"
    "\n"
    "Compiles a KWIMP level source (12-row ASCII bands and a legend) into a\n"
    "level file. Without --legend, legend.txt is looked for beside SOURCE.txt\n"
    "and then in the folder above it.\n"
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
    if (legendPath.empty() && (legendPath = findLegend(sourcePath)).empty()) {
        std::fprintf(stderr, "mklevel: no legend.txt beside %s or one folder up; give --legend\n", sourcePath.c_str());
        return 1;
    }

    std::string legendText, sourceText;
    if (!readText(legendPath, legendText)) return fail({legendPath + ": cannot be read"});
    if (!readText(sourcePath, sourceText)) return fail({sourcePath + ": cannot be read"});

    std::vector<std::string> errors;
    levels::Legend legend;
    levels::readLegendFile(legendText, legendPath, legend, errors);
    if (!errors.empty()) return fail(errors);
    levels::LevelMap map;
    if (!levels::compileLevel(sourceText, sourcePath, legend, map, errors)) return fail(errors);
    if (!writeBytes(outPath, levels::encodeLevel(map))) return fail({outPath + ": cannot be written"});
    return 0;
}

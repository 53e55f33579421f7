// mktiles.cpp - command line front of the tile sheet builder.
//
// Reads the palette files and every other *.txt of the source folder (and of
// its deluxe/ subfolder for the deluxe set), in name order so the result never
// depends on the directory listing, and writes one 320x192 24-bit BMP.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image.h"
#include "tilesheet.h"

namespace {

namespace fs = std::filesystem;

// Builds one tile sheet from text sources and, on request, an enlarged preview of it. main parses
// the options, lets build load and parse the palettes and tile folders, then saves the sheet and
// after it the preview. Errors in the sources travel as SourceError exceptions up to main, while
// usage and write errors travel as false return values; both end in exit status 1.
constexpr const char* usage =
    "usage: mktiles --set classic|deluxe --src DIR --out SHEET.bmp\n"
    "               [--preview PREVIEW.bmp [--scale N] [--backdrop RRGGBB]]\n"
    "\n"
    "Builds a 320x192 tile sheet from the tile grids in DIR: every *.txt except\n"
    "palette-classic.txt and palette-deluxe.txt, plus DIR/deluxe/*.txt for the\n"
    "deluxe set. Tile k is drawn at (16*(k%20), 16*(k/20)); empty cells and '.'\n"
    "are magenta (transparent).\n"
    "\n"
    "--preview writes an enlarged copy for looking at (default scale 3) with\n"
    "transparency shown on the backdrop colour (default 1C1830, night sky) and\n"
    "a line between the cells.\n"
    "Exit status: 0 on success, 1 on a bad source (file:line: message) or usage.\n";

// The strings start empty, and empty means not given: parseOptions insists on set, src and out,
// and main skips the preview when its path is empty.
struct Options {
    std::string set, src, out, preview;
    int scale = 3;
    content::Rgb backdrop{0x1C, 0x18, 0x30};
};

// Takes strict option and value pairs, so a lone last argument fails before its name is looked at.
// When an option is repeated, the last value stays.
bool parseOptions(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--set")
            opt.set = value;
        else if (arg == "--src")
            opt.src = value;
        else if (arg == "--out")
            opt.out = value;
        else if (arg == "--preview")
            opt.preview = value;
        else if (arg == "--scale") {
            // atoi gives 0 for text that does not start with a number, which the range check below
            // turns into a usage error.
            opt.scale = std::atoi(value.c_str());
            if (opt.scale < 1 || opt.scale > 16) return false;
        } else if (arg == "--backdrop") {
            if (!content::parseHexColour(value, opt.backdrop)) return false;
        } else
            return false;
    }
    return (opt.set == "classic" || opt.set == "deluxe") && !opt.src.empty() && !opt.out.empty();
}

// The path doubles as the source name, which is what later messages print before the line number.
tiles::SourceText load(const fs::path& path) {
    tiles::SourceText source{path.string(), {}};
    if (!content::readFile(source.name, source.text)) throw tiles::SourceError(source.name + ": cannot read");
    return source;
}

// The palettes lie in the same folder as the classic tiles and also end in .txt; without this test
// they would be parsed as tile grids and fail at their first colour.
bool isPaletteFile(const fs::path& path) {
    const std::string name = path.filename().string();
    return name == "palette-classic.txt" || name == "palette-deluxe.txt";
}

// The tile files of a folder, sorted by name; a missing folder has none.
std::vector<tiles::SourceText> loadFolder(const fs::path& folder) {
    std::vector<fs::path> paths;
    std::error_code ec;
    // With the error code, a missing folder gives false instead of an exception. The iterator
    // below has none, so a folder that cannot be listed throws filesystem_error, which main
    // catches.
    if (!fs::is_directory(folder, ec)) return {};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& p = entry.path();
        if (entry.is_regular_file() && p.extension() == ".txt" && !isPaletteFile(p)) paths.push_back(p);
    }
    // Sorted before loading, so the file named in an error is also the same on each run.
    std::sort(paths.begin(), paths.end());
    std::vector<tiles::SourceText> sources;
    for (const fs::path& p : paths) sources.push_back(load(p));
    return sources;
}

content::Image build(const Options& opt) {
    const fs::path src = opt.src;
    if (!fs::is_directory(src)) throw tiles::SourceError(opt.src + ": not a folder");
    // The classic palette and tiles are needed for the deluxe set too: classic tiles fill the
    // codes that deluxe does not redraw.
    const tiles::Palette classicPalette = tiles::parsePalette(load(src / "palette-classic.txt"));
    const std::vector<tiles::TileSource> classic = tiles::parseSet(loadFolder(src), classicPalette);
    if (opt.set == "classic") return tiles::buildClassicSheet(classic, classicPalette);
    const tiles::Palette deluxePalette = tiles::parsePalette(load(src / "palette-deluxe.txt"));
    // Without a deluxe folder this list is empty, and the whole sheet comes from the classic
    // tiles.
    const std::vector<tiles::TileSource> deluxe = tiles::parseSet(loadFolder(src / "deluxe"), deluxePalette);
    return tiles::buildDeluxeSheet(classic, deluxe, deluxePalette);
}

bool save(const std::string& path, const content::Image& image) {
    if (content::writeFile(path, content::encodeBmp(image))) return true;
    std::fprintf(stderr, "mktiles: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseOptions(argc, argv, opt)) {
        std::fputs(usage, stderr);
        return 1;
    }
    try {
        const content::Image sheet = build(opt);
        // The sheet is written first, so it stays on disk even if the preview then fails.
        if (!save(opt.out, sheet)) return 1;
        if (!opt.preview.empty() && !save(opt.preview, tiles::makePreview(sheet, opt.scale, opt.backdrop))) return 1;
    } catch (const tiles::SourceError& e) {
        std::fprintf(stderr, "mktiles: %s\n", e.what());
        return 1;
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "mktiles: %s\n", e.what());
        return 1;
    }
    return 0;
}

// mkpictures - builds the font sheets and the larger pictures of gfx.vxa.
//
// The fonts come from the grid file assets/gfx/fonts/font8.txt; every other
// picture is drawing code compiled into this tool (assets/gfx/pictures/).
// All output is a 24-bit BMP; the same sources always give the same bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "glyphs.h"
#include "pictures.h"

namespace {

// Runs one subcommand per call: it loads the font grid, draws the requested sheet or pictures and
// writes them as BMP files. run matches each command together with its exact argument count, so a
// known command with too few or too many arguments ends at the usage text like an unknown one.
// load and save print their own error messages and return false, which run turns into exit status
// 1. Listing the pictures needs no font.
constexpr const char* kUsage =
    "usage:\n"
    "  mkpictures font    FONT.txt OUT.bmp   small font sheet (8x8 cells, codes 32..127)\n"
    "  mkpictures fontbig FONT.txt OUT.bmp   big font sheet (16x16 cells, same codes)\n"
    "  mkpictures picture NAME FONT.txt OUT.bmp   one picture from the catalogue\n"
    "  mkpictures all FONT.txt OUTDIR        every picture as OUTDIR/<name>.bmp\n"
    "  mkpictures list                       names of the pictures\n"
    "  mkpictures --help\n"
    "FONT.txt is the glyph grid file (see assets/README.md, section Fonts).\n"
    "Exit status 0 on success, 1 on bad input or a failed write.\n";

bool save(const pictures::Image& img, const std::string& path) {
    if (content::writeFile(path, content::encodeBmp(img))) return true;
    std::fprintf(stderr, "mkpictures: cannot write %s\n", path.c_str());
    return false;
}

bool load(const std::string& path, pictures::Font& font) {
    std::string error;
    if (pictures::loadFont(path, font, error)) return true;
    std::fprintf(stderr, "mkpictures: %s\n", error.c_str());
    return false;
}

int run(int argc, char** argv) {
    // The argc test comes first so that argv[1] is read only when present. Requested help goes to
    // stdout with status 0; a call without arguments gets the same text on stderr with status 1.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    const std::string cmd = argv[1];
    pictures::Font font;
    if (cmd == "list" && argc == 2) {
        // about is printed with an explicit length, so it does not need a terminating zero.
        for (const auto& e : pictures::catalogue())
            std::printf("%-8s %.*s\n", std::string(e.name).c_str(), static_cast<int>(e.about.size()), e.about.data());
        return 0;
    }
    if ((cmd == "font" || cmd == "fontbig") && argc == 4) {
        if (!load(argv[2], font)) return 1;
        return save(cmd == "font" ? pictures::renderSmallSheet(font) : pictures::renderBigSheet(font), argv[3]) ? 0 : 1;
    }
    if (cmd == "picture" && argc == 5) {
        // The name is looked up before the font is loaded, so an unknown picture is reported even
        // if the font file is bad too.
        const auto* entry = pictures::findPicture(argv[2]);
        if (!entry) {
            std::fprintf(stderr, "mkpictures: no picture named '%s' (see mkpictures list)\n", argv[2]);
            return 1;
        }
        if (!load(argv[3], font)) return 1;
        return save(entry->draw(font), argv[4]) ? 0 : 1;
    }
    if (cmd == "all" && argc == 4) {
        if (!load(argv[2], font)) return 1;
        // The font is loaded once and shared by all pictures. The first failed write stops the
        // loop, and pictures saved before it are not removed.
        for (const auto& e : pictures::catalogue())
            if (!save(e.draw(font), std::string(argv[3]) + "/" + std::string(e.name) + ".bmp")) return 1;
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }

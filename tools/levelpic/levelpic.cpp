// levelpic.cpp - draws a whole KWIMP level into one BMP picture with the
// game's own drawing code, for level designers and the documentation.
//
// The map is shown one 320-pixel view at a time, the way the game draws a
// frame (sky, background, moon, tiles, monsters) but without the figure, the
// status line and the texts; the views are laid side by side into one
// picture mapLength * 16 pixels wide and 192 high. Before a view is drawn its
// columns are scanned as the game scans columns coming into sight, so every
// monster shows as the game first draws it and traps show armed. The
// background moves at half speed in the game, so it jumps at every seam.
#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "gfx/gfx.h"
#include "image.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

constexpr const char* usage =
    "usage: levelpic [--set classic|deluxe] [--data DIR] [--lang en|de|fr|es]\n"
    "                (--level STEM | --file LEVEL.bin) OUT.bmp\n"
    "\n"
    "Draws a whole KWIMP level into one 24-bit BMP picture, 16 pixels per map\n"
    "column and 192 pixels high, with the game's own tiles, background, moon and\n"
    "monster images. Monsters and armed traps appear as the game first shows\n"
    "them; the figure, the status line and texts are left out.\n"
    "\n"
    "  --set SET     graphics set: classic or deluxe (default deluxe)\n"
    "  --data DIR    folder of the game's archives (default ./data)\n"
    "  --lang LANG   map archive of this language for --level (default en)\n"
    "  --level STEM  the level STEM.bin of the map archive, e.g. beginner\n"
    "  --file PATH   a level file of your own\n"
    "\n"
    "Exit status: 0 when the picture was written, 1 otherwise.\n";

struct Options {
    int set = 1;
    std::string data = "./data";
    int lang = 0;
    const char* stem = nullptr;
    const char* file = nullptr;
    const char* out = nullptr;
};

[[noreturn]] void fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("levelpic: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::exit(1);
}

// Position of word in words, or -1.
int indexOf(const char* word, std::initializer_list<const char*> words) {
    int i = 0;
    for (const char* w : words) {
        if (std::strcmp(word, w) == 0) return i;
        ++i;
    }
    return -1;
}

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (!std::strcmp(a, "--set") && hasValue) {
            o.set = indexOf(argv[++i], {"classic", "deluxe"});
            if (o.set < 0) fail("--set takes classic or deluxe, not %s", argv[i]);
        } else if (!std::strcmp(a, "--lang") && hasValue) {
            o.lang = indexOf(argv[++i], {"en", "de", "fr", "es"});  // the order of kw::maps
            if (o.lang < 0) fail("--lang takes en, de, fr or es, not %s", argv[i]);
        } else if (!std::strcmp(a, "--data") && hasValue) {
            o.data = argv[++i];
        } else if (!std::strcmp(a, "--level") && hasValue) {
            o.stem = argv[++i];
        } else if (!std::strcmp(a, "--file") && hasValue) {
            o.file = argv[++i];
        } else if (a[0] == '-') {
            std::fprintf(stderr, "levelpic: unknown option or missing value: %s\n%s", a, usage);
            std::exit(1);
        } else if (o.out) {
            fail("more than one output file given (%s and %s)", o.out, a);
        } else {
            o.out = a;
        }
    }
    if (!o.stem == !o.file) fail("give exactly one of --level STEM and --file LEVEL.bin (see --help)");
    if (!o.out) fail("no output file given (see --help)");
    return o;
}

std::string archivePath(const Options& o, int archive) { return o.data + "/" + kw::archives[archive] + ".vxa"; }

// The level's bytes, from the file or from the map archive; names the source in *name.
std::vector<std::uint8_t> readLevel(const Options& o, std::string* name) {
    std::int32_t length = 0;
    unsigned char* raw = nullptr;
    if (o.file) {
        *name = o.file;
        raw = kw::loadBINFile(o.file, &length);
        if (!raw) fail("%s: cannot be read (missing or empty)", o.file);
    } else {
        const int archive = kw::maps[static_cast<size_t>(o.lang)];
        *name = archivePath(o, archive) + ":" + o.stem + ".bin";
        if (!kw::vxa_header[archive]) fail("%s: cannot be read as an archive", archivePath(o, archive).c_str());
        raw = kw::loadVXAFile(archive, o.stem, "bin", &length);
        if (!raw) fail("%s: no such level in the archive", name->c_str());
    }
    std::vector<std::uint8_t> bytes(raw, raw + length);
    std::free(raw);
    return bytes;
}

// Installs the level as the game does (door shut while items remain, the
// start checkpoint lit), then puts back the markers the first screen's scan
// turned into monsters and traps, so that every view can be scanned afresh.
// Returns the cells every view starts from.
std::vector<int> installCells(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (!kw::installLevel(bytes.data(), bytes.size())) {
        const kw::LevelReport r = kw::checkLevel(bytes.data(), bytes.size(), kw::moon ? kw::moon->w : 0);
        for (const kw::LevelProblem& p : r.problems)
            if (p.refused()) std::fprintf(stderr, "levelpic: %s: %s\n", name.c_str(), kw::describe(p).c_str());
        fail("%s: not a level the game can load", name.c_str());
    }
    kw::killMonsters();
    const int count = kw::mapLength * kw::mapRows;
    std::vector<int> cells(kw::mapData, kw::mapData + count);
    for (int i = 0; i < count; ++i) {
        const int stored = bytes[static_cast<size_t>(2 + i)];
        const bool scanned = cells[i] == kw::tile::empty || cells[i] == kw::tile::water || cells[i] == kw::tile::trapArmed;
        if (scanned && cells[i] != stored) cells[i] = stored;
    }
    return cells;
}

// Scans the view's columns on a fresh copy of the cells and returns the
// monsters they start, collected column by column so the slot table never fills.
std::vector<kw::Monster> scanView(const std::vector<int>& cells) {
    std::copy(cells.begin(), cells.end(), kw::mapData);
    std::vector<kw::Monster> found;
    for (int x = kw::step; x < kw::step + kw::screenWidth; x += kw::tileSize) {
        kw::killMonsters();
        kw::tileScan(x);
        for (const kw::Monster& m : kw::monst)
            if (m.active) found.push_back(m);
    }
    kw::killMonsters();
    return found;
}

// Draws the view at kw::step onto the work surface.
void drawView(const std::vector<kw::Monster>& monsters) {
    const kw::Figure nobody{};
    size_t next = 0;
    do {  // the slot table holds MAX_MONST monsters; more are drawn in further rounds
        kw::killMonsters();
        for (kw::Monster& slot : kw::monst)
            if (next < monsters.size()) slot = monsters[next++];
        if (next <= static_cast<size_t>(kw::MAX_MONST))
            kw::drawScreen(0, nobody, 0);  // frame 0 of the title level: no figure, no overlay
        else
            kw::drawMonsters();
    } while (next < monsters.size());
    kw::killMonsters();
}

// Copies the playfield of the work surface into the picture at column x.
void copyView(content::Image& picture, int x) {
    SDL_Surface* s = kw::screen;
    SDL_LockSurface(s);
    const int bytes = s->format->BytesPerPixel;
    for (int y = 0; y < kw::appletHeight; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < kw::screenWidth; ++i) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + i * bytes, static_cast<size_t>(bytes));  // little-endian host
            content::Rgb c;
            SDL_GetRGB(pixel, s->format, &c.r, &c.g, &c.b);
            picture.set(x + i, y, c);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseArguments(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a window
    if (SDL_Init(SDL_INIT_VIDEO) < 0) fail("cannot start SDL: %s", SDL_GetError());
    kw::screen = SDL_SetVideoMode(kw::screenWidth, kw::screenHeight, 16, 0);
    if (!kw::screen) fail("cannot set the video mode: %s", SDL_GetError());
    kw::mapColours();

    kw::vxaFolder = o.data.c_str();
    kw::openArchives();
    if (!kw::vxa_header[kw::ARC_GFX]) fail("%s: cannot be read as an archive", archivePath(o, kw::ARC_GFX).c_str());
    std::string name;
    const std::vector<std::uint8_t> bytes = readLevel(o, &name);

    kw::gfxSet = o.set;
    std::srand(1);  // the water surface's phases come from rand(): the same picture every run
    kw::initBlocks(o.set);
    kw::background = kw::loadGFX(kw::gfxBack[static_cast<size_t>(o.set)], 0, 0, 0, 0);
    kw::moon = kw::loadGFX("moon", 1, 255, 0, 255);

    const std::vector<int> cells = installCells(bytes, name);
    // The game puts the moon at random; here it stands once, in the first view.
    kw::moonx = std::max(0, (kw::screenWidth / 2 - kw::moon->w) / 2);
    kw::level = 0;
    kw::workflow = -1;
    kw::skipFrame = 0;

    const int width = kw::mapLength * kw::tileSize;
    content::Image picture(width, kw::appletHeight);
    for (int left = 0; left < width; left += kw::screenWidth) {
        kw::step = std::min(left, width - kw::screenWidth);
        drawView(scanView(cells));
        copyView(picture, kw::step);
    }
    if (!content::writeFile(o.out, content::encodeBmp(picture))) fail("%s: cannot be written", o.out);

    kw::freeMap();
    kw::freeBlocks();
    kw::freeSurface(kw::background);
    kw::freeSurface(kw::moon);
    kw::closeArchives();
    SDL_Quit();
    return 0;
}

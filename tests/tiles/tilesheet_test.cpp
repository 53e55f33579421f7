// tilesheet_test.cpp - the tile sheet builder: source errors, deluxe rules,
// the BMP as SDL reads it, and the shipped actor grids.
//
// Most cases use tiny in-memory sources; the last group reads the real grids
// from assets/gfx/tiles (KWIMP_TILES_DIR) to check what the game relies on:
// every actor frame exists in both sets, the left-facing frames mirror the
// right-facing ones, and deluxe frames keep the classic silhouettes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tilesheet.h"

namespace {

using tiles::Grid;
using tiles::SourceText;
using tiles::TileSource;

// Built once and returned by reference, so every case shares the same four letters. The parser
// accepts other letters only if they are added here, which is why 'Z' can serve as an unknown one
// below.
const tiles::Palette& testPalette() {
    static const tiles::Palette palette =
        tiles::parsePalette({"pal.txt", "k 222034 ink\ng 6ABE30 green\nw FFFFFF white\nr AC3232 red\n"});
    return palette;
}

// Each row ends in its own newline, so rows(r, n) adds exactly n lines. The line numbers expected
// in the error cases count on that.
std::string rows(const std::string& row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += row + "\n";
    return out;
}

const std::string fullRow(16, 'g');
const std::string emptyRow(16, '.');

// Gives the parser's message, or an empty string when the sources are accepted. An accepted bad
// source therefore fails the checks on place and message instead of passing unnoticed. Exceptions
// of other types pass through and fail the calling test.
std::string errorOf(const std::vector<SourceText>& sources) {
    try {
        tiles::parseSet(sources, testPalette());
    } catch (const tiles::SourceError& e) {
        return e.what();
    }
    return "";
}

// One faulty source and what its error must say. The message has to begin with `where` but only
// needs to contain `message`, so the wording around it can change freely.
struct BadSource {
    const char* name;
    std::string text;
    const char* where;    // expected "file:line"
    const char* message;  // expected part of the message
};

TEST(TileSourceErrors, NameTheFileAndLine) {
    const std::vector<BadSource> cases = {
        {"code too big", "tile 240 flat x\n" + rows(fullRow, 16), "t.txt:1:", "0 to 239"},
        {"negative code", "tile -1 flat x\n" + rows(fullRow, 16), "t.txt:1:", "0 to 239"},
        {"code not a number", "tile 4x flat x\n" + rows(fullRow, 16), "t.txt:1:", "0 to 239"},
        {"unknown finish", "# c\ntile 4 shiny x\n" + rows(fullRow, 16), "t.txt:2:", "unknown finish 'shiny'"},
        {"missing finish", "tile 4\n" + rows(fullRow, 16), "t.txt:1:", "needs a code and a finish"},
        {"short row", "tile 4 flat x\n" + rows(fullRow, 3) + "ggg\n" + rows(fullRow, 12), "t.txt:5:",
         "has 3"},
        {"long row", "tile 4 flat x\n" + rows(fullRow, 15) + fullRow + "g\n", "t.txt:17:", "has 17"},
        {"blank line inside a grid", "tile 4 flat x\n" + rows(fullRow, 5) + "\n" + rows(fullRow, 11), "t.txt:1:",
         "has 5 rows"},
        {"grid cut off by the end", "tile 4 flat x\n" + rows(fullRow, 3), "t.txt:1:", "has 3 rows"},
        {"grid cut off by a header", "tile 4 flat x\n" + rows(fullRow, 3) + "tile 5 flat y\n" + rows(fullRow, 16),
         "t.txt:1:", "has 3 rows"},
        {"seventeenth row", "tile 4 flat x\n" + rows(fullRow, 17), "t.txt:18:", "expected a header"},
        {"letter not in palette", "tile 4 flat x\n" + rows(fullRow, 9) + "gggggggggggZgggg\n" + rows(fullRow, 6),
         "t.txt:11:", "letter 'Z' in column 12"},
        {"tab in a row", "tile 4 flat x\n" + rows(fullRow, 9) + "ggggggg\tgggggggg\n" + rows(fullRow, 6),
         "t.txt:11:", "byte 9 in column 8"},
    };
    for (const BadSource& c : cases) {
        const std::string error = errorOf({{"t.txt", c.text}});
        EXPECT_TRUE(error.starts_with(c.where)) << c.name << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(TileSourceErrors, DuplicateCodeNamesBothPlaces) {
    const std::string tile7 = "tile 7 sprite x\n" + rows(fullRow, 16);
    EXPECT_EQ(errorOf({{"a.txt", tile7}, {"b.txt", "\n# again\n" + tile7}}),
              "b.txt:3: tile 7 is already drawn at a.txt:1");
}

TEST(TileSourceErrors, AcceptsCommentsBlankLinesAndCrLf) {
    // The first tile has CRLF line ends and a comment between its header and its rows; the second
    // has plain line ends and no description. Comparing the last row with fullRow shows that the
    // carriage return is stripped and not counted as a seventeenth letter. Tile 3 comes before
    // tile 0, so the result must keep source order and not sort by code.
    const std::string text = "# header\r\n\r\ntile 3 sprite a b c\r\n# inside\r\n" + rows(fullRow + "\r", 16) +
                             "\n\ntile 0 flat\n" + rows(emptyRow, 16);
    const std::vector<TileSource> set = tiles::parseSet({{"t.txt", text}}, testPalette());
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].code, 3);
    EXPECT_EQ(set[0].description, "a b c");
    EXPECT_EQ(set[0].line, 3);
    EXPECT_EQ(set[0].rows[15], fullRow);
    EXPECT_EQ(set[1].code, 0);
}

TEST(PaletteErrors, RejectMalformedLines) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"k 222034\nk 000000\n", "pal.txt:2: letter 'k' is named twice"},
        {"m FF00FF magenta\n", "pal.txt:1: magenta FF00FF is the transparent colour"},
        {"q 12345 bad\n", "pal.txt:1: '12345' is not RRGGBB"},
        {". 123456 dot\n", "pal.txt:1: '.' cannot name a colour"},
        {"kk 123456\n", "pal.txt:1: expected '<letter> <RRGGBB> <name>'"},
    };
    for (const auto& [text, message] : cases) {
        try {
            tiles::parsePalette({"pal.txt", text});
            ADD_FAILURE() << "accepted " << text;
        } catch (const tiles::SourceError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(Finishing, SpriteOutlineHugsTheShapeInsideTheCell) {
    Grid g;
    g.fill(emptyRow);
    // A lone pixel away from the border has four direct neighbours to outline.
    g[5][5] = 'g';
    g[15][0] = 'w';  // corner pixel: the outline must not wrap around the cell
    const Grid out = tiles::finishGrid(g, tiles::Finish::sprite);
    int outlined = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (out[y][x] == 'k') ++outlined;
    // Four pixels surround (5,5), but the corner pixel has only two neighbours inside the cell,
    // above and to the right. An outline that wrapped to the opposite side would raise this count.
    EXPECT_EQ(outlined, 4 + 2);
    EXPECT_EQ(out[5][5], 'g');
    EXPECT_EQ(out[4][5], 'k');
    EXPECT_EQ(out[5][6], 'k');
    EXPECT_EQ(out[4][4], '.') << "diagonal neighbours stay transparent";
    EXPECT_EQ(out[14][0], 'k');
    EXPECT_EQ(out[15][1], 'k');
    EXPECT_EQ(out[0][15], '.');
}

TEST(Finishing, BlockLightsTopLeftAndShadesBottomRight) {
    Grid g;
    g.fill(std::string(16, 'g'));
    // The notch touches (1,1) only diagonally, so that pixel must stay plain 'g': edges are found
    // through direct neighbours only.
    g[0][0] = '.';  // a notch: its neighbours become edges too
    const Grid out = tiles::finishGrid(g, tiles::Finish::block);
    // The shades are asked for, not written out, so the test survives a change of the shade table.
    // The two asserts below keep it meaningful: if a shade equalled 'g', the edge checks could not
    // tell a finished edge from an untouched one.
    const char light = tiles::lighterShade('g'), dark = tiles::darkerShade('g');
    ASSERT_NE(light, 'g');
    ASSERT_NE(dark, 'g');
    EXPECT_EQ(out[0][5], light);
    EXPECT_EQ(out[5][0], light);
    EXPECT_EQ(out[15][0], light) << "left edge wins over bottom edge";
    EXPECT_EQ(out[15][5], dark);
    EXPECT_EQ(out[5][15], dark);
    EXPECT_EQ(out[1][1], 'g');
    EXPECT_EQ(out[0][0], '.');
    EXPECT_EQ(tiles::finishGrid(g, tiles::Finish::flat), g);
}

std::filesystem::path tilesDir() { return KWIMP_TILES_DIR; }

// The full path becomes the source name, so parse errors point at the real file. The check is an
// EXPECT because gtest's ASSERT macros return without a value and cannot be used in a function
// that returns one. After a failed read the caller still goes on with whatever text there is.
SourceText loadText(const std::filesystem::path& path) {
    SourceText s{path.string(), {}};
    EXPECT_TRUE(content::readFile(s.name, s.text)) << s.name;
    return s;
}

// Checks that finishing can never pick a letter without a colour: both shades of each deluxe
// letter must be in the deluxe palette. It also checks that the deluxe palette covers every
// classic letter, since classic grids are drawn with it where no deluxe grid exists.
TEST(Finishing, ShadesOfEveryDeluxeLetterStayInThePalette) {
    const tiles::Palette deluxe = tiles::parsePalette(loadText(tilesDir() / "palette-deluxe.txt"));
    const tiles::Palette classic = tiles::parsePalette(loadText(tilesDir() / "palette-classic.txt"));
    int letters = 0;
    for (int c = 0; c < 128; ++c) {
        if (classic.has[c]) {
            EXPECT_TRUE(deluxe.has[c]) << "classic letter " << char(c) << " has no deluxe colour";
        }
        if (!deluxe.has[c]) continue;
        ++letters;
        const char letter = static_cast<char>(c);
        EXPECT_TRUE(deluxe.has[static_cast<unsigned char>(tiles::lighterShade(letter))]) << letter;
        EXPECT_TRUE(deluxe.has[static_cast<unsigned char>(tiles::darkerShade(letter))]) << letter;
        // A letter at the end of a ramp may be its own lighter or darker shade, but not both, or
        // blocks of that colour would show no edges.
        EXPECT_FALSE(tiles::lighterShade(letter) == letter && tiles::darkerShade(letter) == letter)
            << letter << " has no shade at all";
    }
    // Pins the size of the deluxe palette, so adding or removing a colour means changing this
    // number too.
    EXPECT_EQ(letters, 32);
}

// Reads a pixel by tile code and position within the tile. The sheet holds 20 tiles of 16 pixels
// per row: code 239 is column 19, row 11, so its top left pixel is (304, 176).
content::Rgb pixel(const content::Image& img, int code, int x, int y) {
    return img.get(16 * (code % 20) + x, 16 * (code / 20) + y);
}

TEST(DeluxeSheet, RedrawWinsAndOtherTilesAreFinished) {
    const tiles::Palette& pal = testPalette();
    // The letter is at column 8, and eight empty rows come before this one in the grids below, so
    // the dot lands at (8, 8). Tile 1 exists only in the classic set and tile 2 in both, with a
    // red dot in the deluxe one, so colour tells which grid was used.
    const std::string dot = "........g.......\n";
    const std::string classicText = "tile 1 sprite dot\n" + rows(emptyRow, 8) + dot + rows(emptyRow, 7) +
                                    "tile 2 sprite dot\n" + rows(emptyRow, 8) + dot + rows(emptyRow, 7);
    const std::string deluxeText = "tile 2 sprite redrawn\n" + rows(emptyRow, 8) + "........r.......\n" +
                                   rows(emptyRow, 7);
    const auto classic = tiles::parseSet({{"c.txt", classicText}}, pal);
    const auto deluxe = tiles::parseSet({{"d.txt", deluxeText}}, pal);
    const content::Image sheet = tiles::buildDeluxeSheet(classic, deluxe, pal);
    const content::Rgb ink = pal.colour['k'], green = pal.colour['g'], red = pal.colour['r'];

    EXPECT_EQ(pixel(sheet, 1, 8, 8), green);
    EXPECT_EQ(pixel(sheet, 1, 8, 7), ink) << "classic sprite gets an outline";
    EXPECT_EQ(pixel(sheet, 2, 8, 8), red) << "deluxe grid replaces the classic one";
    EXPECT_EQ(pixel(sheet, 2, 8, 7), content::kMagenta) << "deluxe grids get no outline";
    for (int code : {0, 3, 239}) EXPECT_EQ(pixel(sheet, code, 8, 8), content::kMagenta) << code;

    // Finishing adds colour only next to the shape and never magenta inside it.
    int magenta = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Steps across plus steps down from the dot: 0 is the dot, 1 the four outline pixels,
            // and anything further must be transparent. That leaves 256 - 5 = 251 magenta pixels.
            const int distance = std::abs(x - 8) + std::abs(y - 8);
            const bool transparent = pixel(sheet, 1, x, y) == content::kMagenta;
            EXPECT_EQ(transparent, distance > 1) << x << "," << y;
            magenta += transparent;
        }
    EXPECT_EQ(magenta, 256 - 5);

    // The classic sheet is built from the same grids without finishing, so the pixel above the dot
    // stays transparent here.
    const content::Image classicSheet = tiles::buildClassicSheet(classic, pal);
    EXPECT_EQ(pixel(classicSheet, 2, 8, 8), green);
    EXPECT_EQ(pixel(classicSheet, 2, 8, 7), content::kMagenta);
}

// The deluxe light: lit from the top left on a sprite (outline black on the
// far side), seamless on ground that repeats, calm on opaque flat tiles.
TEST(DeluxeLight, LightsFromTheTopLeftAndKeepsGroundSeamless) {
    const tiles::Palette pal =
        tiles::parsePalette({"pal.txt", "k 222034 ink\nK 000000 black\ng 6ABE30 green\nG 99E550 lime\nf 4B692F forest\n"
                                        "r AC3232 red\nR D95763 rose\np 45283C plum\n"});
    // The rows start as empty strings and grow by one letter per step, so x must run in order from
    // 0 to 15. The result is a 4 by 4 body at 6 to 9 inside a one pixel outline at 5 to 10,
    // corners included.
    Grid sprite;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool in = x >= 6 && x <= 9 && y >= 6 && y <= 9;
            const bool rim = x >= 5 && x <= 10 && y >= 5 && y <= 10;
            sprite[y] += in ? 'g' : rim ? 'k' : '.';
        }
    const Grid lit = tiles::lightGrid(sprite, tiles::Finish::sprite, pal);
    // Corners settle which edge wins: the top row is light up to its right end and the bottom row
    // dark from its left end. Between them only the right column changes; the left one keeps its
    // 'g'.
    EXPECT_EQ(lit[6].substr(6, 4), "GGGG") << "the top edge catches the light";
    EXPECT_EQ(lit[9].substr(6, 4), "ffff") << "the bottom edge is shaded";
    EXPECT_EQ(lit[7].substr(6, 4), "gggf") << "so is the right edge";
    EXPECT_EQ(lit[5][7], 'k') << "outline on the lit side";
    EXPECT_EQ(lit[10][7], 'K') << "outline on the far side";
    EXPECT_EQ(lit[7][10], 'K');
    Grid red = sprite;
    for (std::string& row : red) std::replace(row.begin(), row.end(), 'g', 'r');
    const Grid litRed = tiles::lightGrid(red, tiles::Finish::sprite, pal);
    for (int y = 6; y <= 9; ++y) EXPECT_EQ(litRed[y].substr(6, 4), "rrrr") << "what kills keeps its red, row " << y;

    // A block is lit as if copies of it were stacked. Row 1 lies under the dark row 0 and turns
    // light; row 15 lies over row 0 of the copy below and turns dark. Without that wrap a seam
    // would show between repeated tiles. Row 8 has the same colour all round, also across the
    // sides of the cell, so it does not change.
    Grid ground;
    ground.fill(fullRow);
    ground[0] = std::string(16, 'f');
    const Grid litGround = tiles::lightGrid(ground, tiles::Finish::block, pal);
    EXPECT_EQ(litGround[1], std::string(16, 'G')) << "under the dark stripe";
    EXPECT_EQ(litGround[15], std::string(16, 'f')) << "over the next tile's stripe";
    EXPECT_EQ(litGround[8], fullRow) << "no edge at the sides of the cell";
    EXPECT_EQ(tiles::lightGrid(ground, tiles::Finish::flat, pal), ground);
    EXPECT_EQ(tiles::lightGrid(sprite, tiles::Finish::shaded, pal), sprite) << "a grid lit by hand stays as drawn";

    // This palette has only the body and outline letters. The same sprite that was lit above must
    // come back unchanged, not with letters that have no colour.
    const tiles::Palette noShades = tiles::parsePalette({"p.txt", "k 222034 ink\ng 6ABE30 green\n"});
    EXPECT_EQ(tiles::lightGrid(sprite, tiles::Finish::sprite, noShades), sprite) << "shades the palette lacks are skipped";
}

TEST(DeluxeSheet, ClassicLetterMissingFromDeluxePaletteIsReported) {
    const tiles::Palette onlyInk = tiles::parsePalette({"p.txt", "k 222034 ink\n"});
    const auto classic = tiles::parseSet({{"c.txt", "\ntile 5 flat x\n" + rows(fullRow, 16)}}, testPalette());
    try {
        tiles::buildDeluxeSheet(classic, {}, onlyInk);
        ADD_FAILURE() << "accepted";
    } catch (const tiles::SourceError& e) {
        EXPECT_EQ(std::string(e.what()), "c.txt:2: tile 5 uses 'g', which the deluxe palette lacks");
    }
}

TEST(SheetBmp, LoadsInSdlWithTilesInPlace) {
    const tiles::Palette& pal = testPalette();
    std::string text;
    // These codes are the first tile, the two on either side of the wrap from the first row to the
    // second, and the last tile. The top row starts white and ends red while the bottom row is all
    // green, so a sheet flipped either way would fail the checks below.
    for (int code : {0, 19, 20, 239}) {
        text += "tile " + std::to_string(code) + " flat\n" + "w" + std::string(14, 'g') + "r\n" + rows(fullRow, 15);
    }
    const content::Image sheet = tiles::buildClassicSheet(tiles::parseSet({{"t.txt", text}}, pal), pal);
    const std::vector<std::uint8_t> bmp = content::encodeBmp(sheet);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The final 1 makes SDL close the memory stream itself, even when loading fails, so only the
    // surface has to be freed here.
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_EQ(surface->w, 320);
    EXPECT_EQ(surface->h, 192);
    ASSERT_EQ(surface->format->BytesPerPixel, 3);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch, since SDL may pad them beyond width times 3. Only three bytes
        // are copied, because reading four could run past the end of the last pixel. SDL_GetRGB
        // then applies the surface's own channel order.
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
        Uint32 value = 0;
        std::memcpy(&value, p, 3);
        Uint8 r, g, b;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return content::Rgb{r, g, b};
    };
    for (int code : {0, 19, 20, 239}) {
        const int x = 16 * (code % 20), y = 16 * (code / 20);
        EXPECT_EQ(at(x, y), pal.colour['w']) << code;
        EXPECT_EQ(at(x + 15, y), pal.colour['r']) << code;
        EXPECT_EQ(at(x + 8, y + 15), pal.colour['g']) << code;
    }
    EXPECT_EQ(at(16 + 8, 8), content::kMagenta) << "tile 1 is not drawn";
    // x = 303 is in column 18 and y = 191 in row 11, so this is the bottom right pixel of tile 11
    // * 20 + 18 = 238, right beside the drawn tile 239.
    EXPECT_EQ(at(319 - 16, 191), content::kMagenta) << "tile 238 is not drawn";
    SDL_FreeSurface(surface);
    SDL_Quit();
}

// ---- the shipped grids ------------------------------------------------------

std::vector<SourceText> loadFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    if (std::filesystem::is_directory(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".txt" && !name.starts_with("palette-")) paths.push_back(e.path());
        }
    // Directory order is unspecified; sorting makes the parse order, and so which file a duplicate
    // is blamed on, the same on every machine.
    std::sort(paths.begin(), paths.end());
    std::vector<SourceText> out;
    for (const auto& p : paths) out.push_back(loadText(p));
    return out;
}

// The arrays look up a tile by code and hold null where a set does not draw it. They point into
// the two vectors, so the vectors must not grow after the arrays are filled, and a copy of this
// struct would still point into the original.
struct ShippedSets {
    std::array<const TileSource*, tiles::codeCount> classic{}, deluxe{};
    std::vector<TileSource> classicTiles, deluxeTiles;
};

// Parses both sets on first use and keeps them for the rest of the run. Returning the local by
// value keeps the pointers valid, because moving a vector leaves its elements where they are.
const ShippedSets& shipped() {
    static const ShippedSets sets = [] {
        ShippedSets s;
        s.classicTiles = tiles::parseSet(loadFolder(tilesDir()),
                                         tiles::parsePalette(loadText(tilesDir() / "palette-classic.txt")));
        s.deluxeTiles = tiles::parseSet(loadFolder(tilesDir() / "deluxe"),
                                        tiles::parsePalette(loadText(tilesDir() / "palette-deluxe.txt")));
        // The loop variable must be a reference: the address of a copy would dangle after each
        // step.
        for (const TileSource& t : s.classicTiles) s.classic[t.code] = &t;
        for (const TileSource& t : s.deluxeTiles) s.deluxe[t.code] = &t;
        return s;
    }();
    return sets;
}

// The actor tests below loop over this list, so a new actor frame is checked only once its code is
// added here. The order has no effect.
constexpr std::array actorCodes = {1,  2,  3,  4,  5,  6,  7,  8,  65, 68, 24, 9,   10,  11,  12,  13,  14,  15,  16,
                                   33, 57, 34, 35, 36, 37, 53, 54, 55, 56, 67, 121, 122, 123, 124, 125, 126, 141, 142,
                                   143, 144, 41, 42, 26, 17, 18, 19};

TEST(ShippedActors, EveryFrameIsDrawnAsASprite) {
    for (int code : actorCodes) {
        const TileSource* t = shipped().classic[code];
        ASSERT_NE(t, nullptr) << "tile " << code << " is not drawn";
        EXPECT_EQ(t->finish, tiles::Finish::sprite) << "tile " << code;
        int opaque = 0;
        for (const std::string& row : t->rows) opaque += static_cast<int>(16 - std::count(row.begin(), row.end(), '.'));
        EXPECT_GT(opaque, 8) << "tile " << code << " is nearly empty";
    }
}

Grid mirrored(const Grid& g) {
    Grid out = g;
    for (std::string& row : out) std::reverse(row.begin(), row.end());
    return out;
}

using Mask = std::array<std::array<bool, 16>, 16>;

// Reduces a grid to its shape: true wherever a pixel is drawn, whatever its colour.
Mask opaqueMask(const Grid& g) {
    Mask m{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) m[y][x] = g[y][x] != '.';
    return m;
}

// Classic left frames are exact mirrors. Deluxe frames are lit from the top
// left whichever way they face, so only their silhouettes mirror.
TEST(ShippedActors, LeftFramesMirrorRightFrames) {
    // The codes in a pair do not follow one rule: {1, 5} to {4, 8} differ by 4, while 121 to 124
    // pair with 144 down to 141. Each pair has to be listed by hand.
    const std::vector<std::pair<int, int>> pairs = {{1, 5},   {2, 6},   {3, 7},   {4, 8},   {65, 68},
                                                    {13, 15}, {14, 16}, {53, 55}, {54, 56}, {121, 144},
                                                    {122, 143}, {123, 142}, {124, 141}};
    for (const auto* set : {&shipped().classic, &shipped().deluxe}) {
        const bool exact = set == &shipped().classic;
        for (const auto& [a, b] : pairs) {
            const TileSource* left = (*set)[a];
            const TileSource* right = (*set)[b];
            // For the classic set this skip hides nothing, since every code in the pairs is also
            // in actorCodes and must be drawn to pass the test above.
            if (!left && !right) continue;  // deluxe may leave both to the classic grids
            ASSERT_TRUE(left && right) << "only one of " << a << " and " << b << " is drawn";
            if (exact)
                EXPECT_EQ(mirrored(left->rows), right->rows) << b << " should mirror " << a;
            else
                EXPECT_EQ(opaqueMask(mirrored(left->rows)), opaqueMask(right->rows))
                    << "the silhouette of " << b << " should mirror " << a;
        }
        // Codes 67 and 121 must be the same picture within a set, colours included. A set may
        // leave out both, but not just one, or the two codes would be drawn from different sets.
        const TileSource* marker = (*set)[67];
        const TileSource* walk = (*set)[121];
        if (marker || walk) {
            ASSERT_TRUE(marker && walk) << "67 and 121 must be drawn together";
            EXPECT_EQ(marker->rows, walk->rows) << "67 looks like 121";
        }
    }
}

// The richer deluxe frames add shading and detail, never shape: every pixel
// they cover is covered by the classic frame, so either set shows the same
// actor the same size.
TEST(ShippedActors, DeluxeFramesStayInsideTheClassicSilhouettes) {
    for (int code : actorCodes) {
        const TileSource* deluxe = shipped().deluxe[code];
        if (!deluxe) continue;
        const TileSource* classic = shipped().classic[code];
        ASSERT_NE(classic, nullptr) << "tile " << code;
        EXPECT_TRUE(deluxe->finish == tiles::Finish::sprite || deluxe->finish == tiles::Finish::shaded)
            << "tile " << code << " should be a sprite or shaded by hand";
        // The check runs one way only: a deluxe frame may leave out pixels that the classic one
        // covers, but may not add any. Both masks come from the grids as written, before any
        // outline is added.
        const Mask d = opaqueMask(deluxe->rows), c = opaqueMask(classic->rows);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_FALSE(d[y][x] && !c[y][x]) << "tile " << code << " reaches past the classic shape at " << x
                                                   << "," << y;
    }
}

}  // namespace

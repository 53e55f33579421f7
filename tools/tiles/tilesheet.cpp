// tilesheet.cpp - tile and palette parsing, deluxe finishing, sheet assembly.
//
// Parsing walks the text line by line and keeps the line number for every
// message. Finishing works on letters: each deluxe letter has a fixed lighter
// and darker neighbour (kShades), so a bevel stays inside the 32 colours.
#include "tilesheet.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tiles {

namespace {

// Turns palette and tile text into checked letter grids and paints them into a sheet. splitLines
// feeds parsePalette and parseTiles, and parseSet joins the tiles of several files and refuses
// double codes. Grids stay letters until paintGrid looks up their colours, so the palette must be
// parsed first and the letters checked against it. For the deluxe sheet, classic tiles pass
// through finishGrid, requireLetters and lightGrid in that order, while redrawn tiles go straight
// to lightGrid.
struct Line {
    int number = 0;
    std::string text;  // trailing white space and CR removed
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::string current;
    int number = 1;
    auto flush = [&] {
        // Trimming the CR lets files with Windows line ends pass the 16 letter check. Leading
        // spaces stay and do count towards a row's length.
        while (!current.empty() && (current.back() == ' ' || current.back() == '\t' || current.back() == '\r'))
            current.pop_back();
        lines.push_back({number++, current});
        current.clear();
    };
    for (char c : text) {
        if (c == '\n')
            flush();
        else
            current.push_back(c);
    }
    // Only a last line without a newline is left over here; text that ends in a newline gets no
    // extra empty line.
    if (!current.empty()) flush();
    return lines;
}

bool isBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

bool isComment(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    return first != std::string::npos && s[first] == '#';
}

// Splits off at most maxWords - 1 words and keeps the rest, inner spaces included, as the last
// one. With 4, "tile 43 block old red brick" gives "tile", "43", "block" and "old red brick".
std::vector<std::string> words(const std::string& s, size_t maxWords) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (out.size() + 1 < maxWords) {
        pos = s.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return out;
        const size_t end = s.find_first_of(" \t", pos);
        out.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) return out;
        pos = end;
    }
    pos = s.find_first_not_of(" \t", pos);
    if (pos != std::string::npos) out.push_back(s.substr(pos));
    return out;
}

// As it never returns, callers may rely on the tested condition afterwards, as parseHeader does
// when it reads *finish.
[[noreturn]] void fail(const std::string& file, int line, const std::string& message) {
    throw SourceError(file + ":" + std::to_string(line) + ": " + message);
}

std::optional<Finish> finishFromWord(const std::string& word) {
    if (word == "sprite") return Finish::sprite;
    if (word == "block") return Finish::block;
    if (word == "flat") return Finish::flat;
    if (word == "shaded") return Finish::shaded;
    return std::nullopt;
}

// The cast matters where char is signed: a byte above 127 would otherwise become a negative index.
bool inPalette(const Palette& palette, char letter) {
    const auto u = static_cast<unsigned char>(letter);
    return u < 128 && palette.has[u];
}

// Spaces, control characters and non-ASCII bytes are shown by number, since they would be
// invisible or garbled in a message; a tab reads "byte 9".
std::string describeLetter(char letter) {
    const auto u = static_cast<unsigned char>(letter);
    if (u >= 33 && u < 127) return std::string("'") + letter + "'";
    return "byte " + std::to_string(u);
}

// Checks a row's length and letters; `column` in messages counts from 1.
void checkRow(const SourceText& source, const Line& line, const Palette& palette) {
    // The size is in bytes, so a UTF-8 letter counts more than once and an overlong row is
    // reported before its letters are looked at.
    if (line.text.size() != tileSide)
        fail(source.name, line.number,
             "a grid row must be 16 letters, this one has " + std::to_string(line.text.size()));
    for (size_t x = 0; x < line.text.size(); ++x) {
        const char c = line.text[x];
        if (c != transparent && !inPalette(palette, c))
            fail(source.name, line.number,
                 "letter " + describeLetter(c) + " in column " + std::to_string(x + 1) + " is not in the palette");
    }
}

TileSource parseHeader(const SourceText& source, const Line& line) {
    const std::vector<std::string> w = words(line.text, 4);
    // A 17th grid row also ends up here, because parseTiles stops after 16 and takes the next line
    // for a header; hence the hint in the message.
    if (w.empty() || w[0] != "tile")
        fail(source.name, line.number, "expected a header 'tile <code> <finish> <description>' (a grid has 16 rows)");
    if (w.size() < 3) fail(source.name, line.number, "a tile header needs a code and a finish");
    TileSource tile;
    const std::string& codeText = w[1];
    const auto [end, err] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), tile.code);
    // Comparing end with the end of the text refuses trailing characters such as "12x", which
    // from_chars alone would accept as 12.
    if (err != std::errc() || end != codeText.data() + codeText.size() || tile.code < 0 || tile.code >= codeCount)
        fail(source.name, line.number, "tile code '" + codeText + "' is not a number from 0 to 239");
    const std::optional<Finish> finish = finishFromWord(w[2]);
    if (!finish) fail(source.name, line.number, "unknown finish '" + w[2] + "' (use sprite, block, flat or shaded)");
    tile.finish = *finish;
    if (w.size() > 3) tile.description = w[3];
    tile.file = source.name;
    tile.line = line.number;
    return tile;
}

// A letter at the end of a ramp names itself, as 'K' does for darker and 'w' for lighter. The
// steps need not undo each other: 'a' lightens to 'T', but 'T' darkens to 'A'.
struct Shade {
    char letter, lighter, darker;
};

// Neighbouring shades within the deluxe palette, along its colour ramps
// (warm browns, greens, blues, greys, reds).
constexpr std::array<Shade, 32> kShades{{
    {'K', 'k', 'K'}, {'k', 'p', 'K'}, {'p', 'M', 'k'}, {'M', 'b', 'p'}, {'b', 'T', 'M'}, {'a', 'T', 'b'},
    {'T', 's', 'A'}, {'s', 'w', 'T'}, {'y', 'w', 'T'}, {'w', 'w', 'W'}, {'G', 'y', 'g'}, {'g', 'G', 'f'},
    {'E', 'g', 'S'}, {'f', 'g', 'O'}, {'O', 'A', 'S'}, {'L', 'G', 'O'}, {'A', 'T', 'O'}, {'S', 'd', 'k'},
    {'n', 'u', 'k'}, {'B', 'c', 'n'}, {'u', 'U', 'n'}, {'U', 'c', 'u'}, {'c', 'W', 'B'}, {'W', 'w', 'l'},
    {'l', 'W', 'o'}, {'o', 'l', 'Y'}, {'Y', 'o', 'd'}, {'d', 'Y', 'S'}, {'r', 'R', 'p'}, {'R', 'V', 'r'},
    {'V', 'W', 'P'}, {'P', 'V', 'p'},
}};

const Shade* findShade(char letter) {
    for (const Shade& s : kShades)
        if (s.letter == letter) return &s;
    return nullptr;
}

constexpr char outlineLetter = 'k';

// Everything outside the cell counts as transparent, so finishGrid sees the cell border as an edge
// of the shape.
bool opaqueAt(const Grid& g, int x, int y) {
    return x >= 0 && y >= 0 && x < tileSide && y < tileSide && g[y][x] != transparent;
}

}  // namespace

// A letter without an entry in kShades comes back unchanged, and so does the transparent one.
char lighterShade(char letter) {
    const Shade* s = findShade(letter);
    return s ? s->lighter : letter;
}

char darkerShade(char letter) {
    const Shade* s = findShade(letter);
    return s ? s->darker : letter;
}

Palette parsePalette(const SourceText& source) {
    Palette palette;
    for (const Line& line : splitLines(source.text)) {
        if (isBlank(line.text) || isComment(line.text)) continue;
        // The limit of 3 keeps a colour name of several words together; the name itself is not
        // stored.
        const std::vector<std::string> w = words(line.text, 3);
        if (w.size() < 2 || w[0].size() != 1)
            fail(source.name, line.number, "expected '<letter> <RRGGBB> <name>'");
        const char letter = w[0][0];
        const auto u = static_cast<unsigned char>(letter);
        // Leaves the printable ASCII characters except the transparent one. '#' cannot name a
        // colour either, because its line has already been skipped as a comment.
        if (u <= 32 || u >= 127 || letter == transparent)
            fail(source.name, line.number, describeLetter(letter) + " cannot name a colour");
        if (palette.has[u]) fail(source.name, line.number, "letter '" + w[0] + "' is named twice");
        content::Rgb rgb;
        if (!content::parseHexColour(w[1], rgb)) fail(source.name, line.number, "'" + w[1] + "' is not RRGGBB");
        // paintGrid writes this colour for transparent pixels, so a palette colour of the same
        // value would vanish from the picture.
        if (rgb == content::kMagenta) fail(source.name, line.number, "magenta FF00FF is the transparent colour");
        palette.has[u] = true;
        palette.colour[u] = rgb;
    }
    return palette;
}

// The outer loop looks for headers and skips blank lines and comments; the inner one collects the
// 16 rows that follow. The index i is shared, so each loop goes on where the other stopped.
std::vector<TileSource> parseTiles(const SourceText& source, const Palette& palette) {
    const std::vector<Line> lines = splitLines(source.text);
    std::vector<TileSource> tilesFound;
    size_t i = 0;
    while (i < lines.size()) {
        const Line& headerLine = lines[i++];
        if (isBlank(headerLine.text) || isComment(headerLine.text)) continue;
        TileSource tile = parseHeader(source, headerLine);
        int rowCount = 0;
        while (rowCount < tileSide && i < lines.size()) {
            const Line& line = lines[i];
            // Comments may stand between the rows of a grid and do not count as rows.
            if (isComment(line.text)) {
                ++i;
                continue;
            }
            // Stops a short grid at its end, so the error below gives the row count and the
            // header's line instead of complaining about the length of the next header.
            if (isBlank(line.text) || line.text.starts_with("tile ")) break;
            checkRow(source, line, palette);
            tile.rows[rowCount++] = line.text;
            ++i;
        }
        if (rowCount < tileSide)
            fail(source.name, headerLine.number,
                 "tile " + std::to_string(tile.code) + " has " + std::to_string(rowCount) + " rows, needs 16");
        tilesFound.push_back(std::move(tile));
    }
    return tilesFound;
}

// The order of the sources decides which of two drawings counts as the first in the message about
// a double code.
std::vector<TileSource> parseSet(const std::vector<SourceText>& sources, const Palette& palette) {
    std::vector<TileSource> set;
    std::array<const TileSource*, codeCount> byCode{};
    for (const SourceText& source : sources) {
        for (TileSource& tile : parseTiles(source, palette)) set.push_back(std::move(tile));
    }
    // The pointers in byCode are taken only now that set has its final size; a push_back after
    // this could move the tiles and leave them dangling.
    for (const TileSource& tile : set) {
        if (const TileSource* first = byCode[tile.code])
            fail(tile.file, tile.line,
                 "tile " + std::to_string(tile.code) + " is already drawn at " + first->file + ":" +
                     std::to_string(first->line));
        byCode[tile.code] = &tile;
    }
    return set;
}

// Reads from grid and writes to out, so a fresh outline pixel is not taken for part of the shape
// and the outline stays one pixel wide. Flat and shaded tiles come back unchanged.
Grid finishGrid(const Grid& grid, Finish finish) {
    Grid out = grid;
    for (int y = 0; y < tileSide; ++y) {
        for (int x = 0; x < tileSide; ++x) {
            const bool opaque = opaqueAt(grid, x, y);
            if (finish == Finish::sprite && !opaque) {
                // Only the four direct neighbours count: a single pixel gets ink above, below,
                // left and right, but its diagonals stay empty.
                if (opaqueAt(grid, x - 1, y) || opaqueAt(grid, x + 1, y) || opaqueAt(grid, x, y - 1) ||
                    opaqueAt(grid, x, y + 1))
                    out[y][x] = outlineLetter;
            } else if (finish == Finish::block && opaque) {
                // Top and left are tested first and win at the corners. In a fully opaque block
                // the top right and bottom left pixels become lighter, and only the bottom right
                // one becomes darker.
                if (!opaqueAt(grid, x, y - 1) || !opaqueAt(grid, x - 1, y))
                    out[y][x] = lighterShade(grid[y][x]);
                else if (!opaqueAt(grid, x, y + 1) || !opaqueAt(grid, x + 1, y))
                    out[y][x] = darkerShade(grid[y][x]);
            }
        }
    }
    return out;
}

namespace {

// The deluxe light falls from the top left. Grids are read through a small
// view that knows what lies beyond the cell: ground and walls (opaque blocks,
// which repeat) wrap round; for any other tile the edge pixel goes on, as the
// neighbouring tile's would (the body of a wave, a bush's two halves). So a
// lit or shaded edge never marks the grid.
struct LitView {
    // A reference, so the grid must outlive the view.
    const Grid& grid;
    bool wraps;
    char at(int x, int y) const {
        if (wraps) {
            // Adding tileSide first keeps the remainder positive: -1 becomes 15, and 16 becomes 0.
            x = (x + tileSide) % tileSide;
            y = (y + tileSide) % tileSide;
        } else {
            x = std::clamp(x, 0, tileSide - 1);
            y = std::clamp(y, 0, tileSide - 1);
        }
        return grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
};

bool isInk(char c) { return c == 'k' || c == 'K'; }
bool isWarningRed(char c) { return c == 'r' || c == 'R'; }

constexpr double brightest = 200;  // on the 0..255 scale of letterLuminance

double letterLuminance(const Palette& palette, char c) {
    // Below the value of any colour, so transparent ranks as darker than black.
    if (c == transparent) return -1;
    const content::Rgb rgb = palette.colour[static_cast<unsigned char>(c)];
    return 0.299 * rgb.r + 0.587 * rgb.g + 0.114 * rgb.b;
}

// A neighbour that ends a lit surface: empty, ink, or clearly darker.
bool endsSurface(const Palette& palette, char here, char neighbour) {
    if (neighbour == transparent || isInk(neighbour)) return true;
    // For a colour of brightness 100, a different neighbour below 70 ends the surface, while one
    // at 80 counts as part of the same surface.
    return neighbour != here && letterLuminance(palette, neighbour) < 0.7 * letterLuminance(palette, here);
}

// A shade only where the palette has it, so the light never leaves the palette.
char shadeIn(const Palette& palette, char here, char shade) {
    return palette.has[static_cast<unsigned char>(shade)] ? shade : here;
}

bool hasTransparency(const Grid& g) {
    for (const std::string& row : g)
        if (row.find(transparent) != std::string::npos) return true;
    return false;
}

}  // namespace

// Each pixel takes the first case that fits: kept, outline, lit top edge, shaded bottom or right
// edge, then the dithered fall-off. All tests read the unlit grid through the view, so the result
// does not depend on the scan order.
Grid lightGrid(const Grid& grid, Finish finish, const Palette& palette) {
    if (finish == Finish::shaded) return grid;  // lit by hand: its highlights and outline stay as drawn
    const bool open = hasTransparency(grid);
    if (finish == Finish::flat && !open) return grid;  // water and back walls stay calm
    // A block with holes is not treated as repeating ground, so its edge pixels are continued
    // instead of wrapped.
    const LitView v{grid, finish == Finish::block && !open};
    Grid out = grid;
    for (int y = 0; y < tileSide; ++y) {
        for (int x = 0; x < tileSide; ++x) {
            const char c = v.at(x, y);
            if (c == transparent || isWarningRed(c)) continue;  // red marks what kills: kept as drawn
            if (isInk(c)) {
                // Outlines: the side turned from the light goes black.
                const char up = v.at(x, y - 1), left = v.at(x - 1, y);
                // In a sprite, colour directly above or to the left means that this ink lies on
                // the lower or right side of the shape. Ink with only ink or nothing there keeps
                // its 'k'.
                if (finish == Finish::sprite && c == 'k' && ((up != transparent && !isInk(up)) || (left != transparent && !isInk(left))))
                    out[y][x] = shadeIn(palette, c, 'K');
                continue;
            }
            if (endsSurface(palette, c, v.at(x, y - 1))) {
                // The lightest colours are left as they are: lifted, they would glare white.
                if (letterLuminance(palette, c) <= brightest) out[y][x] = shadeIn(palette, c, lighterShade(c));
                // Leaves even when the colour was too bright to lift, so a top edge is never
                // darkened; a band one pixel high counts as top, not bottom.
                continue;
            }
            if (endsSurface(palette, c, v.at(x, y + 1)) || endsSurface(palette, c, v.at(x + 1, y))) {
                out[y][x] = shadeIn(palette, c, darkerShade(c));
                continue;
            }
            // A dithered fall-off towards the bottom of every taller patch of colour.
            int top = y, bottom = y;
            while (top > 0 && v.at(x, top - 1) == c) --top;
            while (bottom < tileSide - 1 && v.at(x, bottom + 1) == c) ++bottom;
            const int length = bottom - top + 1;
            // Past the last row a clamped view repeats the same letter, so a patch that reaches
            // the foot of the cell gets no fall-off there. A wrapping view looks at row 0 instead.
            const bool endsInCell = v.at(x, bottom + 1) != c;
            // Darkens the last quarter of the run in a checkerboard. For a run of 8 from row 4 to
            // 11, (y - 4) * 4 >= 24 holds for rows 10 and 11; a run of 6 gets only its last row.
            if (length >= 6 && endsInCell && (y - top) * 4 >= length * 3 && (x + y) % 2 == 0)
                out[y][x] = shadeIn(palette, c, darkerShade(c));
        }
    }
    return out;
}

// Looks colours up without a check, so the letters must have been tested against this same palette
// before, by checkRow or requireLetters.
void paintGrid(content::Image& image, int x, int y, const Grid& grid, const Palette& palette) {
    for (int row = 0; row < tileSide; ++row)
        for (int col = 0; col < tileSide; ++col) {
            const char c = grid[row][col];
            image.set(x + col, y + row,
                      c == transparent ? content::kMagenta : palette.colour[static_cast<unsigned char>(c)]);
        }
}

namespace {

void paintAt(content::Image& sheet, int code, const Grid& grid, const Palette& palette) {
    // With 20 columns, code 43 is column 3 of row 2, so it is painted at x 48, y 32.
    paintGrid(sheet, tileSide * (code % sheetColumns), tileSide * (code / sheetColumns), grid, palette);
}

// Classic tiles were checked against the classic palette only, so a letter that is valid there may
// have no deluxe colour. The error points to the tile's header line.
void requireLetters(const TileSource& tile, const Grid& grid, const Palette& palette, const char* paletteName) {
    for (const std::string& row : grid)
        for (char c : row)
            if (c != transparent && !inPalette(palette, c))
                fail(tile.file, tile.line,
                     "tile " + std::to_string(tile.code) + " uses " + describeLetter(c) + ", which the " +
                         paletteName + " palette lacks");
}

}  // namespace

content::Image buildClassicSheet(const std::vector<TileSource>& classic, const Palette& classicPalette) {
    content::Image sheet(sheetColumns * tileSide, sheetRows * tileSide);
    // The rows are painted as drawn; the finish in the header has no effect on the classic sheet.
    for (const TileSource& tile : classic) paintAt(sheet, tile.code, tile.rows, classicPalette);
    return sheet;
}

content::Image buildDeluxeSheet(const std::vector<TileSource>& classic, const std::vector<TileSource>& deluxe,
                                const Palette& deluxePalette) {
    content::Image sheet(sheetColumns * tileSide, sheetRows * tileSide);
    std::array<bool, codeCount> redrawn{};
    // Must be complete before the classic loop, which skips the codes marked here.
    for (const TileSource& tile : deluxe) redrawn[tile.code] = true;
    for (const TileSource& tile : classic) {
        if (redrawn[tile.code]) continue;
        const Grid finished = finishGrid(tile.rows, tile.finish);
        // Tested after finishing, so the outline and bevel letters are covered as well, and before
        // lightGrid, which reads colours from the palette. lightGrid adds only shades the palette
        // has.
        requireLetters(tile, finished, deluxePalette, "deluxe");
        paintAt(sheet, tile.code, lightGrid(finished, tile.finish, deluxePalette), deluxePalette);
    }
    // No finishGrid here: redrawn tiles get no automatic outline or bevel, just the light.
    for (const TileSource& tile : deluxe)
        paintAt(sheet, tile.code, lightGrid(tile.rows, tile.finish, deluxePalette), deluxePalette);
    return sheet;
}

content::Image makePreview(const content::Image& sheet, int scale, content::Rgb backdrop) {
    constexpr content::Rgb gridLine{96, 96, 112};
    // One extra pixel per cell holds the grid line; at scale 3 a cell takes 49 pixels.
    const int cell = tileSide * scale + 1;
    const int columns = sheet.width / tileSide;
    const int rows = sheet.height / tileSide;
    // The picture starts filled with the line colour, and the lines are what the squares below
    // leave uncovered. The last + 1 closes the right and bottom sides: 20 columns at scale 3 make
    // 981 pixels.
    content::Image preview(columns * cell + 1, rows * cell + 1, gridLine);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            content::Rgb c = sheet.get(x, y);
            if (c == content::kMagenta) c = backdrop;
            // At scale 3, sheet column 17 is pixel 1 of cell 1 and lands at 49 + 1 + 3 = 53.
            const int px = (x / tileSide) * cell + 1 + (x % tileSide) * scale;
            const int py = (y / tileSide) * cell + 1 + (y % tileSide) * scale;
            preview.fillRect(px, py, scale, scale, c);
        }
    return preview;
}

}  // namespace tiles

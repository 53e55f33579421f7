// tilesheet.h - reads tile grids and palettes and builds the two tile sheets.
//
// A tile source is text: a header `tile <code> <finish> <description>` and 16
// rows of 16 palette letters ('.' is transparent). Grids stay as letters until
// the very end, so finishing a classic grid for the deluxe set (outline, bevel)
// only swaps letters and can never produce a colour outside the palette.
// Every error is a SourceError whose message starts with "file:line: ".
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "image.h"

namespace tiles {

constexpr int tileSide = 16;
constexpr int sheetColumns = 20;
constexpr int sheetRows = 12;
constexpr int codeCount = sheetColumns * sheetRows;  // codes 0..239
constexpr char transparent = '.';

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One colour per letter; a letter the file does not name is absent.
struct Palette {
    std::array<bool, 128> has{};
    std::array<content::Rgb, 128> colour{};
};

// sprite, block and flat say how the deluxe set dresses a grid drawn only for
// classic; shaded marks a grid that carries its own light and outline, which
// the build takes exactly as drawn.
enum class Finish { sprite, block, flat, shaded };

using Grid = std::array<std::string, tileSide>;  // 16 rows of 16 letters

struct TileSource {
    int code = 0;
    Finish finish = Finish::flat;
    std::string description;
    Grid rows;
    std::string file;  // where it was drawn, for messages
    int line = 0;      // line of the header
};

// Text of a named file, ready to be parsed.
struct SourceText {
    std::string name;
    std::string text;
};

Palette parsePalette(const SourceText& source);

// Parses every tile of one file and checks its letters against the palette.
std::vector<TileSource> parseTiles(const SourceText& source, const Palette& palette);

// Parses several files as one set; a code drawn twice is an error naming both places.
std::vector<TileSource> parseSet(const std::vector<SourceText>& sources, const Palette& palette);

// Dresses a classic grid for the deluxe set: sprite adds a dark outline on the
// transparent pixels next to the shape, block lightens the top-left edge and
// darkens the bottom-right edge, flat changes nothing.
Grid finishGrid(const Grid& grid, Finish finish);

// The deluxe light, for every tile of the deluxe sheet: light from the top
// left lifts the top edge of every patch of colour (but the lightest) and
// shades its lower and right edges, tall patches fall off in a dither over
// their lowest quarter,
// and a sprite's outline turns black on the side away from the light. Ground
// and walls wrap round the cell and other tiles go on past their edges, so
// nothing marks the grid; opaque flat tiles (water, back walls), shaded
// tiles and the hot reds of what kills stay as drawn.
Grid lightGrid(const Grid& grid, Finish finish, const Palette& palette);

// The lighter and darker neighbour of a deluxe letter (itself when it has none).
char lighterShade(char letter);
char darkerShade(char letter);

// Paints a grid into a 16x16 cell of the image at pixel (x, y).
void paintGrid(content::Image& image, int x, int y, const Grid& grid, const Palette& palette);

// The classic sheet: every classic grid in the classic palette.
content::Image buildClassicSheet(const std::vector<TileSource>& classic, const Palette& classicPalette);

// The deluxe sheet: a deluxe grid wins for its code; any other classic grid is
// rendered with the deluxe palette and finished. Classic letters missing from
// the deluxe palette are reported at the classic grid's place.
content::Image buildDeluxeSheet(const std::vector<TileSource>& classic, const std::vector<TileSource>& deluxe,
                                const Palette& deluxePalette);

// An artist's view of a sheet: enlarged, transparent cells shown on a backdrop
// colour and a thin grid line between cells.
content::Image makePreview(const content::Image& sheet, int scale, content::Rgb backdrop);

}  // namespace tiles

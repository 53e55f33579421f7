// glyphs.h - the game's letters: parsing the 8x8 grid file and turning it
// into the two font sheets and into title-style text for pictures.
//
// One design serves both fonts. A glyph is 8x8 cells of '.' and 'X'; ink may
// only use columns 0-5 and rows 0-6, because the small font adds a shadow one
// pixel right and down and still keeps column 7 empty as the gap between
// letters. The big font is derived: each glyph is doubled with smoothing
// (12x14), placed at (1,1) of a 16x16 cell, filled with a vertical gradient
// and given a one-pixel dark outline.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"

namespace pictures {

constexpr int kFirstCode = 32;      // cell 0 of a sheet is the space
constexpr int kSheetCodes = 96;     // codes 32..127
constexpr int kSheetColumns = 16;   // cells per sheet row
constexpr int kRequiredLast = 'Z';  // the grid file must define 32..90
constexpr int kCell = 8;
constexpr int kInkWidth = 6;
constexpr int kInkHeight = 7;

// 8x8 ink mask, row-major; true = ink.
using GlyphGrid = std::array<bool, kCell * kCell>;

struct Font {
    std::array<std::optional<GlyphGrid>, kSheetCodes> glyphs;
    // The glyph for a character; lower-case letters fall back to upper-case.
    // Null when the font has no glyph for it.
    const GlyphGrid* find(char ch) const;
};

// Parses the grid text; on failure returns false with "<file>:<line>: why".
bool parseFont(std::string_view text, const std::string& fileName, Font& out, std::string& error);
bool loadFont(const std::string& path, Font& out, std::string& error);

// How title-style text is painted.
struct TitleStyle {
    std::vector<content::Rgb> gradient;  // top to bottom over the letter height
    content::Rgb outline;
    int doublings = 1;  // each doubles the letter size with smoothing
    int spacing = 1;    // empty design pixels between letters
};

// The sheets: 16 cells per row, cell n = code 32+n.
content::Image renderSmallSheet(const Font& font);
content::Image renderBigSheet(const Font& font);

// A line of text in title style on a magenta background, tightly cropped
// to the outline. Characters without a glyph leave a gap.
content::Image renderTitleText(const Font& font, std::string_view text, const TitleStyle& style);

}  // namespace pictures

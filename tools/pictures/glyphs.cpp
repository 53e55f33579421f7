// glyphs.cpp - grid file parser and font sheet renderers. The big font and
// the title text share one rule: smooth doubling, gradient fill, outline.
#include "glyphs.h"

#include <algorithm>
#include <sstream>

#include "canvas.h"
#include "palette.h"

namespace pictures {

namespace {

// Turns the text grid into a Font and paints that font into sheets and title images. parseFont
// walks the text line by line, loadFont feeds it from a file, and the renderers look letters up
// through Font::find. The big sheet and the title text build each letter with styledGlyph and call
// outline only after placing it, where there is room around the ink; the small sheet paints shadow
// and ink directly. The helper here accepts "space" or one character from 33 to 126 and returns -1
// for anything else, so a valid code always has a slot in the font.
int glyphCode(std::string_view name) {
    if (name == "space") return ' ';
    if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return name[0];
    return -1;
}

std::string describe(int code) {
    if (code == ' ') return "space";
    return std::string("'") + static_cast<char>(code) + "'";
}

// Dropping '\r' lets files with CRLF line ends parse. Trailing blanks vanish before a header is
// read, which is why the space glyph has to be named by a word.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Small-font colours: white at the top cooling to ice, with a navy shadow
// that keeps letters readable over a busy, darkened playfield.
constexpr std::array<content::Rgb, kInkHeight> kSmallInk{hex(0xFFFFFF), hex(0xFFFFFF), hex(0xF0F4FF), hex(0xE0E8FC),
                                                         hex(0xCBDBFC), hex(0xCBDBFC), hex(0xB4C8F0)};
constexpr content::Rgb kSmallShadow = hex(0x222034);

const TitleStyle kBigStyle{{hex(0xFFF8A0), hex(0xFBF236), hex(0xF4C430), hex(0xE89A28), hex(0xDF7126)},
                           hex(0x2A1A20), 1, 1};

// Copies just the ink area, but the index steps by kCell because the grid stores all eight
// columns. The white only marks pixels as opaque; gradientFill replaces it.
Image glyphMask(const GlyphGrid& g) {
    Image img(kInkWidth, kInkHeight);
    for (int y = 0; y < kInkHeight; ++y)
        for (int x = 0; x < kInkWidth; ++x)
            if (g[y * kCell + x]) img.set(x, y, content::Rgb{255, 255, 255});
    return img;
}

Image styledGlyph(const GlyphGrid& g, const TitleStyle& style) {
    Image img = glyphMask(g);
    // Doubling comes before the gradient because smoothScale2x compares colours for equality; on
    // dithered letters it would react to the dither pattern instead of the letter's edge.
    for (int i = 0; i < style.doublings; ++i) img = smoothScale2x(img);
    gradientFill(img, 0, img.height - 1, style.gradient);
    return img;
}

}  // namespace

const GlyphGrid* Font::find(char ch) const {
    // A plain char may be signed, so without this cast codes above 127 could turn negative.
    int code = static_cast<unsigned char>(ch);
    // The capital is used only if the font has no lower-case design of its own: 'g' (103) then
    // becomes 'G' (71).
    if (code >= 'a' && code <= 'z' && !glyphs[code - kFirstCode]) code -= 'a' - 'A';
    // The range tests must come before the array access. The returned pointer refers into this
    // Font and is valid only while the font lives and the glyph is not replaced.
    if (code < kFirstCode || code >= kFirstCode + kSheetCodes || !glyphs[code - kFirstCode]) return nullptr;
    return &*glyphs[code - kFirstCode];
}

// code holds the parser's state: -1 between glyphs, otherwise the glyph whose rows are being read,
// with row counting those already accepted. out is cleared first and may be partly filled after a
// failure, so use it only when the result is true.
bool parseFont(std::string_view text, const std::string& fileName, Font& out, std::string& error) {
    out = Font{};
    int lineNo = 0, code = -1, headerLine = 0, row = 0;
    GlyphGrid grid{};
    auto fail = [&](int at, const std::string& why) {
        error = fileName + ":" + std::to_string(at) + ": " + why;
        return false;
    };
    size_t pos = 0;
    // The <= together with the capped end handles a last line without a newline. Setting pos to
    // end + 1 then passes text.size() and ends the loop.
    while (pos <= text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = trimRight(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // Blank lines and comments are skipped even inside a glyph, so an empty row must be
        // written as eight dots.
        if (line.empty() || line[0] == '#') continue;
        if (line.starts_with("glyph")) {
            // A header while code is still set means the previous glyph is short, since a complete
            // one resets code to -1.
            if (code >= 0) return fail(lineNo, "glyph " + describe(code) + " has only " + std::to_string(row) + " of 8 rows");
            std::string_view name = line.substr(5);
            if (name.empty() || name[0] != ' ') return fail(lineNo, "expected 'glyph <character>' or 'glyph space'");
            name.remove_prefix(1);
            code = glyphCode(name);
            // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
            // about "'" + std::string(name), a literal before a temporary.
            if (code < 0)
                return fail(lineNo, std::string("'").append(name).append("' is not one printable character or 'space'"));
            if (out.glyphs[code - kFirstCode]) return fail(lineNo, "glyph " + describe(code) + " is drawn twice");
            // Kept so that a glyph cut off by the end of the file is reported at its header, not
            // at the last line.
            headerLine = lineNo;
            row = 0;
            grid = {};
            continue;
        }
        if (code < 0) return fail(lineNo, "grid row outside a glyph; a glyph starts with 'glyph <character>'");
        if (line.size() != kCell) return fail(lineNo, "row has " + std::to_string(line.size()) + " cells, expected 8");
        for (int x = 0; x < kCell; ++x) {
            const char c = line[x];
            if (c != '.' && c != 'X') return fail(lineNo, std::string("unknown cell '") + c + "' (use '.' or 'X')");
            if (c != 'X') continue;
            // x and row count from 0 while the messages count from 1: x = 6 is reported as column
            // 7, and row 7 is the eighth row.
            if (x >= kInkWidth)
                return fail(lineNo, "ink in column " + std::to_string(x + 1) +
                                        ": columns 7 and 8 stay empty for the shadow and the gap");
            if (row >= kInkHeight) return fail(lineNo, "ink in row 8: the bottom row stays empty for the shadow");
            grid[row * kCell + x] = true;
        }
        // A glyph enters the font only with its eighth row. Resetting code makes the next line
        // that is neither blank nor a comment have to be a header.
        if (++row == kCell) {
            out.glyphs[code - kFirstCode] = grid;
            code = -1;
        }
    }
    if (code >= 0) return fail(headerLine, "glyph " + describe(code) + " ends after " + std::to_string(row) + " of 8 rows");
    // Codes above 'Z' are optional. Missing glyphs can only be detected here, after the whole text
    // has been read, so the error carries the last line number.
    for (int c = kFirstCode; c <= kRequiredLast; ++c)
        if (!out.glyphs[c - kFirstCode]) return fail(lineNo, "glyph " + describe(c) + " is missing (32..90 are required)");
    return true;
}

bool loadFont(const std::string& path, Font& out, std::string& error) {
    std::string text;
    if (!content::readFile(path, text)) {
        error = path + ": cannot read the file";
        return false;
    }
    return parseFont(text, path, out, error);
}

Image renderSmallSheet(const Font& font) {
    const int rows = kSheetCodes / kSheetColumns;
    Image sheet(kSheetColumns * kCell, rows * kCell);
    for (int n = 0; n < kSheetCodes; ++n) {
        // Going through find means a lower-case cell without its own design shows the capital
        // instead of staying empty.
        const GlyphGrid* g = font.find(static_cast<char>(kFirstCode + n));
        if (!g) continue;
        // For 'A', n = 33 gives column 1 and row 2, so its cell starts at (8, 16).
        const int ox = (n % kSheetColumns) * kCell, oy = (n / kSheetColumns) * kCell;
        // The whole shadow is painted before any ink. In a single pass the shadow of one pixel
        // would cover ink already drawn below or to the right of it. The shadow reaches column 6
        // and row 7 at most, so it stays in the cell.
        for (int y = 0; y < kInkHeight; ++y)
            for (int x = 0; x < kInkWidth; ++x)
                if ((*g)[y * kCell + x]) sheet.set(ox + x + 1, oy + y + 1, kSmallShadow);
        for (int y = 0; y < kInkHeight; ++y)
            for (int x = 0; x < kInkWidth; ++x)
                if ((*g)[y * kCell + x]) sheet.set(ox + x, oy + y, kSmallInk[y]);
    }
    return sheet;
}

Image renderBigSheet(const Font& font) {
    constexpr int big = 2 * kCell;
    const int rows = kSheetCodes / kSheetColumns;
    Image sheet(kSheetColumns * big, rows * big);
    for (int n = 0; n < kSheetCodes; ++n) {
        const GlyphGrid* g = font.find(static_cast<char>(kFirstCode + n));
        if (!g) continue;
        Image cell(big, big);
        // The 12x14 letter takes columns 1 to 12 and rows 1 to 14, so its outline can reach rows 0
        // and 15 but no further. Outlining in a separate cell keeps it from reacting to
        // neighbouring letters.
        cell.blit(styledGlyph(*g, kBigStyle), 1, 1);
        outline(cell, kBigStyle.outline, true);
        sheet.blit(cell, (n % kSheetColumns) * big, (n / kSheetColumns) * big);
    }
    return sheet;
}

Image renderTitleText(const Font& font, std::string_view text, const TitleStyle& style) {
    const int unit = 1 << style.doublings;
    const int advance = (kInkWidth + style.spacing) * unit;
    // The gap after the last letter is taken off again, and the minimum of one letter keeps the
    // width positive for empty text. "AB" with one doubling and spacing 1 has advance 14 and width
    // 26, which makes a 28x16 image with the outline margin.
    const int width = std::max<int>(1, static_cast<int>(text.size())) * advance - style.spacing * unit;
    Image img(width + 2, kInkHeight * unit + 2);
    for (size_t i = 0; i < text.size(); ++i)
        if (const GlyphGrid* g = font.find(text[i])) img.blit(styledGlyph(*g, style), 1 + static_cast<int>(i) * advance, 1);
    // Outlining the finished line at once means an outline fills only pixels that are transparent
    // between letters and never paints over a neighbour.
    outline(img, style.outline, true);
    // Crop the right side to the last outlined column (a trailing narrow
    // letter would otherwise leave empty space).
    int right = img.width - 1;
    auto columnEmpty = [&](int x) {
        for (int y = 0; y < img.height; ++y)
            if (img.get(x, y) != content::kMagenta) return false;
        return true;
    };
    while (right > 0 && columnEmpty(right)) --right;
    // The search stops at column 0, so text without any ink still gives an image one column wide.
    Image cropped(right + 1, img.height);
    cropped.blit(img, 0, 0, false);
    return cropped;
}

}  // namespace pictures

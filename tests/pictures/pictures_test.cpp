// pictures_test.cpp - the font grid parser, and every picture checked
// against the places the game shows it: SDL must load it, it must fit its
// screen layout, backdrops must tile and stay on their palette.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

using content::Image;
using content::Rgb;

namespace {

// The grid file is parsed once, at the first call, and the tests share the result. A failed load
// is reported in whichever test called first; later calls return the stored font without a new
// report.
const pictures::Font& gameFont() {
    static const pictures::Font font = [] {
        pictures::Font f;
        std::string error;
        if (!pictures::loadFont(KWIMP_FONT_GRID, f, error)) ADD_FAILURE() << error;
        return f;
    }();
    return font;
}

// An unknown name records a failure and yields an empty image, so the caller runs on. ASSERT
// macros can't be used here because they return without a value.
Image draw(std::string_view name) {
    const auto* entry = pictures::findPicture(name);
    if (!entry) {
        ADD_FAILURE() << "no picture " << name;
        return {};
    }
    return entry->draw(gameFont());
}

// Encodes and decodes through SDL, the way the game loads its pictures.
struct Decoded {
    int w = 0, h = 0;
    bool ok = false;
};
// SDL_RWFromConstMem reads from the buffer without copying it, so bytes must live until the load
// is done. The 1 passed to SDL_LoadBMP_RW makes it close the stream, also when loading fails. A
// failure returns the default Decoded, with ok false.
Decoded decodeWithSdl(const Image& img) {
    const auto bytes = content::encodeBmp(img);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = SDL_LoadBMP_RW(rw, 1);
    if (!s) return {};
    Decoded d{s->w, s->h, true};
    SDL_FreeSurface(s);
    return d;
}

bool hasMagenta(const Image& img) { return std::ranges::count(img.pixels, content::kMagenta) > 0; }

// Total colour change between two columns (x taken modulo the width).
int columnDifference(const Image& img, int a, int b) {
    int sum = 0;
    for (int y = 0; y < img.height; ++y) {
        const Rgb p = img.get(a % img.width, y), q = img.get(b % img.width, y);
        // The channels are promoted to int before the subtraction, so a difference can go negative
        // and abs sees its true size.
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    return sum;
}

// The wrap from the last column to the first must look like any other
// step between neighbouring columns: no larger than the largest one inside.
bool tilesHorizontally(const Image& img) {
    // Starting at 0 together with the <= below lets a picture of one flat colour pass, where each
    // difference is 0.
    int largest = 0;
    for (int x = 0; x + 1 < img.width; ++x) largest = std::max(largest, columnDifference(img, x, x + 1));
    return columnDifference(img, img.width - 1, img.width) <= largest;
}

// Expects the parse to fail and returns its message, so a caller checks the refusal and the
// wording together. The name t.txt is what the messages must quote.
std::string parseError(const std::string& text) {
    pictures::Font f;
    std::string error;
    EXPECT_FALSE(pictures::parseFont(text, "t.txt", f, error)) << text;
    return error;
}

// A complete font text with every required glyph drawn as a 2x2 block.
std::string completeFontText() {
    std::ostringstream out;
    // Codes 32 to 90 make 59 glyphs. The ink stays in the top left corner, clear of the column and
    // the row that the parser wants blank.
    for (int c = 32; c <= 'Z'; ++c) {
        out << "glyph " << (c == ' ' ? std::string("space") : std::string(1, static_cast<char>(c))) << "\n";
        for (int row = 0; row < 8; ++row) out << (row < 2 ? "XX......\n" : "........\n");
    }
    return out.str();
}

}  // namespace

TEST(FontGrid, GameFontHasEveryEssentialGlyphWithInk) {
    // The space is left out of this string because it has no ink.
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!,-./:?")) {
        const auto* g = gameFont().find(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_TRUE(std::ranges::any_of(*g, [](bool ink) { return ink; })) << "glyph " << c << " is empty";
    }
    // This compares pointers: the lower case lookup must return the very glyph stored for K, not a
    // copy of it.
    EXPECT_EQ(gameFont().find('k'), gameFont().find('K')) << "lower case falls back to upper case";
}

TEST(FontGrid, RejectsMalformedGridsWithFileAndLine) {
    const std::string full = completeFontText();
    const struct {
        std::string text, expected;
    } cases[] = {
        {"glyph A\nXX.....\n", "t.txt:2: row has 7 cells"},
        {"glyph A\nXX.o....\n", "t.txt:2: unknown cell 'o'"},
        {"glyph A\n......X.\n", "t.txt:2: ink in column 7"},
        {"glyph A\n........\n........\n........\n........\n........\n........\n........\nX.......\n",
         "t.txt:9: ink in row 8"},
        {"XX......\n", "t.txt:1: grid row outside a glyph"},
        {"glyph AB\n", "t.txt:1: 'AB' is not one printable character"},
        {"glyph A\n........\nglyph B\n", "t.txt:3: glyph 'A' has only 1 of 8 rows"},
        {"# comment\nglyph A\n........\n", "t.txt:2: glyph 'A' ends after 1 of 8 rows"},
        {full + "glyph A\n", "glyph 'A' is drawn twice"},
        {std::regex_replace(full, std::regex("glyph Q\n"), "glyph q\n"), "glyph 'Q' is missing"},
    };
    for (const auto& c : cases) EXPECT_NE(parseError(c.text).find(c.expected), std::string::npos) << parseError(c.text);

    pictures::Font f;
    std::string error;
    // After the last glyph, a blank line with a carriage return and a comment must still be
    // accepted.
    EXPECT_TRUE(pictures::parseFont(full + "\r\n# trailing comment\n", "t.txt", f, error)) << error;
}

TEST(FontSheets, CellsHoldEveryCodeWithAGapColumn) {
    const struct {
        Image sheet;
        int cell;
    } sheets[] = {{pictures::renderSmallSheet(gameFont()), 8}, {pictures::renderBigSheet(gameFont()), 16}};
    for (const auto& s : sheets) {
        const Decoded d = decodeWithSdl(s.sheet);
        ASSERT_TRUE(d.ok) << SDL_GetError();
        // Both remainders must be 0 before the divisions below can count whole cells.
        ASSERT_EQ(d.w % s.cell, 0);
        ASSERT_EQ(d.h % s.cell, 0);
        const int columns = d.w / s.cell, cells = columns * (d.h / s.cell);
        // 59 cells are needed for codes 32 to 90, the space to Z.
        EXPECT_GE(cells, 59);
        for (int n = 0; n < cells; ++n) {
            // Cell n holds code n + 32, filled row by row. In a sheet 16 cells wide, A (65) is
            // cell 33, in column 1 of row 2, so its small cell starts at x 8, y 16.
            const int ox = (n % columns) * s.cell, oy = (n / columns) * s.cell;
            int ink = 0;
            for (int y = 0; y < s.cell; ++y) {
                EXPECT_EQ(s.sheet.get(ox + s.cell - 1, oy + y), content::kMagenta)
                    << "cell " << n << " touches its right neighbour";
                for (int x = 0; x < s.cell; ++x) ink += s.sheet.get(ox + x, oy + y) != content::kMagenta;
            }
            if (n == 0) {
                EXPECT_EQ(ink, 0) << "the space must be empty";
            } else if (n <= 'Z' - 32) {
                // Cells after Z, from number 59 on, may be empty or not; only their gap column is
                // checked.
                EXPECT_GT(ink, 0) << "code " << n + 32 << " has no glyph";
            }
        }
    }
}

TEST(Pictures, EveryPictureLoadsAndFitsItsPlace) {
    constexpr int screenWidth = 320, logoBottomRow = 179, guruCentreY = 100, guruWobble = 8;
    // Each row gives the smallest and largest size the place on screen allows. Equal limits, such
    // as the flags' width of 96, demand an exact size. keyed tells whether the picture must
    // contain magenta, the colour of transparent pixels, or must be free of it.
    const struct {
        std::string_view name;
        int minW, maxW, minH, maxH;
        bool keyed;
    } layouts[] = {
        {"logo", 1, screenWidth, 1, 76, true},     {"back", 64, 1024, 32, 192, false},
        {"newback", 64, 1024, 32, 192, false},     {"moon", 8, 96, 8, 96, true},
        {"cursor", 16, 64, 8, 64, true},           {"flag_uk", 96, 96, 56, 64, false},
        {"flag_de", 96, 96, 56, 64, false},        {"flag_fr", 96, 96, 56, 64, false},
        {"flag_es", 96, 96, 56, 64, false},        {"vx-guru", 1, 200, 1, 90, true},
        {"vx-logo", 1, screenWidth, 16, 32, true},
    };
    std::map<std::string_view, Image> drawn;
    for (const auto& l : layouts) {
        SCOPED_TRACE(std::string(l.name));
        const Image img = draw(l.name);
        const Decoded d = decodeWithSdl(img);
        ASSERT_TRUE(d.ok) << SDL_GetError();
        EXPECT_GE(d.w, l.minW);
        EXPECT_LE(d.w, l.maxW);
        EXPECT_GE(d.h, l.minH);
        EXPECT_LE(d.h, l.maxH);
        EXPECT_EQ(hasMagenta(img), l.keyed) << (l.keyed ? "keyed picture has no transparent pixels"
                                                        : "opaque picture contains magenta");
        // Kept for the checks after the loop, which need two pictures at once.
        drawn[l.name] = img;
    }
    // The cursor's visible 16x8 corner must show the arrow.
    const Image& cursor = drawn["cursor"];
    int shown = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) shown += cursor.get(x, y) != content::kMagenta;
    // More than 20 of the 128 corner pixels must be drawn.
    EXPECT_GT(shown, 20);
    // The studio screen: the guru, centred on row 100 and wobbling 8 pixels
    // up and down, stays on screen and above the logo that rests with its
    // bottom edge on row 179.
    const int guruH = drawn["vx-guru"].height, logoTop = logoBottomRow + 1 - drawn["vx-logo"].height;
    EXPECT_GE(guruCentreY - guruH / 2 - guruWobble, 0);
    // guruH - guruH / 2 gives the lower part the extra row of an odd height: 61 rows split into 30
    // above the centre and 31 below.
    EXPECT_LT(guruCentreY + (guruH - guruH / 2) + guruWobble, logoTop);
}

TEST(Pictures, BackdropsTileFadeToBlackAndKeepTheirPalette) {
    const struct {
        std::string_view name;
        std::vector<Rgb> palette;
    } backdrops[] = {
        {"back", {pictures::kDb16.begin(), pictures::kDb16.end()}},
        {"newback", {pictures::kDb32.begin(), pictures::kDb32.end()}},
    };
    for (const auto& b : backdrops) {
        SCOPED_TRACE(std::string(b.name));
        const Image img = draw(b.name);
        EXPECT_TRUE(tilesHorizontally(img));
        for (int x = 0; x < img.width; ++x) ASSERT_EQ(img.get(x, 0), (Rgb{0, 0, 0})) << "top row at x " << x;
        std::vector<Rgb> allowed = b.palette;
        // Black is allowed on top of the palette because the top row has to be black.
        allowed.push_back({0, 0, 0});
        for (const Rgb& p : img.pixels)
            ASSERT_NE(std::ranges::find(allowed, p), allowed.end())
                << "off-palette colour " << int(p.r) << "," << int(p.g) << "," << int(p.b);
        // The picture is drawn a second time and compared byte for byte, so a drawing that depends
        // on changing state would fail here.
        EXPECT_EQ(content::encodeBmp(img), content::encodeBmp(draw(b.name))) << "drawing is not deterministic";
    }
    // The seam check itself must catch a picture that does not wrap.
    Image ramp(64, 8);
    // Red grows by 4 per column, so over 8 rows each inner step differs by 32, while the wrap from
    // 252 back to 0 differs by 2016.
    for (int y = 0; y < ramp.height; ++y)
        for (int x = 0; x < ramp.width; ++x) ramp.set(x, y, {static_cast<std::uint8_t>(x * 4), 0, 0});
    EXPECT_FALSE(tilesHorizontally(ramp));
}

// What makes a backdrop tile: noise that repeats smoothly and shapes that
// continue at the left edge when they leave the right one.
TEST(Canvas, WrappingNoiseAndShapesRepeatAcrossTheRightEdge) {
    const pictures::PeriodicNoise noise(320, 5, 4, 42);
    for (const double x : {0.0, 17.5, 300.0}) EXPECT_NEAR(noise.at(x), noise.at(x + 320), 1e-9) << x;
    // Equal values one period apart don't rule out a jump at the seam, so a point just before it
    // is compared with the start.
    EXPECT_NEAR(noise.at(319.5), noise.at(0), 0.05);

    pictures::Canvas wrapping(40, 10, {0, 0, 0}, true), clipping(40, 10, {0, 0, 0}, false);
    // The rectangle covers x 36 to 43 on a canvas 40 wide. Columns 40 to 43 wrap to 0 to 3, so
    // column 3 is the last one it reaches; the clipping canvas drops them.
    for (auto* c : {&wrapping, &clipping}) pictures::fillRect(*c, 36, 2, 8, 4, {9, 9, 9});
    EXPECT_EQ(wrapping.img.get(3, 3), (Rgb{9, 9, 9}));
    EXPECT_EQ(clipping.img.get(3, 3), (Rgb{0, 0, 0}));
}

TEST(Pictures, BuildListMatchesTheCatalogue) {
    std::string cmake;
    ASSERT_TRUE(content::readFile(KWIMP_PICTURES_CMAKE, cmake));
    std::smatch m;
    // The names are whatever stands between the variable name and the closing bracket. They may
    // run over several lines, since the class matches line breaks and the stream splits at any
    // white space.
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(set\(kwimp_picture_names ([^)]*)\))")));
    std::istringstream names(m[1].str());
    std::vector<std::string> listed, catalogued;
    for (std::string n; names >> n;) listed.push_back(n);
    for (const auto& e : pictures::catalogue()) catalogued.emplace_back(e.name);
    // Order doesn't matter between the two lists, but a name listed twice still makes them differ.
    std::ranges::sort(listed);
    std::ranges::sort(catalogued);
    EXPECT_EQ(listed, catalogued);
}

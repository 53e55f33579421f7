// gfx_test.cpp - colour keys, the full-screen enlargement, and where text and numbers land.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace {

using namespace kw;

// Builds a software surface with fixed masks: 5-6-5 at 16 bits, 8-8-8 at 24, and a paletted 8-bit
// one for any other value. The tests compare raw pixel values, so the layout must not depend on
// the display. The caller frees the surface.
SDL_Surface* surface(int w, int h, int bits) {
    if (bits == 16) return SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (bits == 24) return SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    return SDL_CreateRGBSurface(0, w, h, 8, 0, 0, 0, 0);
}

// Copies just the bytes of one pixel into the low end of v, which assumes a little-endian machine.
// A 24-bit pixel has three bytes, so a plain Uint32 read would pick up part of its neighbour.
// Coordinates are not checked and must lie inside the surface.
Uint32 pixel(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    return v;
}
// The counterpart of pixel: writes the low two or three bytes of v and drops the rest.
void setPixel(SDL_Surface* s, int x, int y, Uint32 v) {
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, &v, s->format->BytesPerPixel);
}
bool keyed(SDL_Surface* s) { return (s->flags & SDL_SRCCOLORKEY) != 0; }

// SDL is started once per suite, not once per test. Text inherits these functions and is a suite
// of its own, so it gets its own SDL_Init and SDL_Quit.
class Gfx : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(Gfx, ColourKeysAt16And24Bits) {
    SDL_Surface* opaque16 = surface(16, 16, 16);
    SDL_FillRect(opaque16, nullptr, SDL_MapRGB(opaque16->format, 10, 200, 30));
    setColorKey(opaque16, 255, 0, 255);
    EXPECT_FALSE(keyed(opaque16)) << "a 16-bit tile without magenta is blitted opaque";

    SDL_Surface* keyed16 = surface(16, 16, 16);
    SDL_FillRect(keyed16, nullptr, 0);
    // A single magenta pixel in an otherwise black tile must be enough to get the key.
    setPixel(keyed16, 5, 9, SDL_MapRGB(keyed16->format, 255, 0, 255));
    setColorKey(keyed16, 255, 0, 255);
    EXPECT_TRUE(keyed(keyed16));
    // Full red (0xF800) plus full blue (0x001F) with no green gives 0xF81F.
    EXPECT_EQ(keyed16->format->colorkey, 0xF81Fu);

    SDL_Surface* opaque24 = surface(16, 16, 24);
    SDL_FillRect(opaque24, nullptr, SDL_MapRGB(opaque24->format, 10, 200, 30));
    setColorKey(opaque24, 255, 0, 255);
    EXPECT_TRUE(keyed(opaque24)) << "24-bit surfaces get the key even when no pixel uses it";

    SDL_Surface* paletted = surface(4, 4, 8);
    // Entry 2 misses magenta by one step of blue and entries 3 and 4 both match it, so the
    // expected key 3 rules out both a nearest-colour search and a last-match search.
    SDL_Color colours[6] = {{1, 2, 3, 0}, {9, 9, 9, 0}, {255, 0, 254, 0}, {255, 0, 255, 0}, {255, 0, 255, 0}, {7, 7, 7, 0}};
    SDL_SetColors(paletted, colours, 0, 6);
    setColorKey(paletted, 255, 0, 255);
    EXPECT_EQ(paletted->format->colorkey, 3u) << "the first exact palette match";
    SDL_Color other[1] = {{0, 0, 0, 0}};
    // With entries 3 and 4 overwritten only the near miss at 2 is left. The key must fall back to
    // 0, neither settling for 2 nor keeping the earlier 3.
    SDL_SetColors(paletted, other, 3, 1);
    SDL_SetColors(paletted, other, 4, 1);
    setColorKey(paletted, 255, 0, 255);
    EXPECT_EQ(paletted->format->colorkey, 0u) << "no magenta in the palette: entry 0";
    for (SDL_Surface* s : {opaque16, keyed16, opaque24, paletted}) SDL_FreeSurface(s);
}

// Full screen on the panels of handhelds and desktops: the largest whole
// enlargement that fits, centred; every display pixel inside the picture is
// its work-surface pixel, every one outside keeps what the border had.
TEST_F(Gfx, FullScreenEnlargesByTheLargestWholeNumberCentred) {
    struct Case {
        int w, h, factor, left, top;
    };
    // The factor is the smaller of w / 320 and h / 240 in whole numbers, and the margins are half
    // of what remains. For 1920 x 1080 that is min(6, 4) = 4, a picture of 1280 x 960, left 320
    // and top 60. For 639 x 479 the odd remainders 319 and 239 round down to 159 and 119.
    const Case cases[] = {{320, 240, 1, 0, 0},  {640, 480, 2, 0, 0},     {720, 720, 2, 40, 120}, {960, 720, 3, 0, 0},
                          {1280, 720, 3, 160, 0}, {1920, 1080, 4, 320, 60}, {800, 600, 2, 80, 60},  {639, 479, 1, 159, 119}};
    for (const Case& c : cases) {
        const Placement p = placeOnDisplay(c.w, c.h);
        EXPECT_EQ(p.factor, c.factor) << c.w << " x " << c.h;
        EXPECT_EQ(p.left, c.left) << c.w << " x " << c.h;
        EXPECT_EQ(p.top, c.top) << c.w << " x " << c.h;
    }
    // A recognisable raw value laid over the whole display first; a zoom that cleared the border
    // or wrote past the picture would change it.
    const Uint32 border = 0x5A5A;
    for (int bits : {16, 24})
        for (const Case& c : {cases[1], cases[2], cases[4], cases[5]}) {
            SDL_Surface* src = surface(320, 240, bits);
            SDL_Surface* dst = surface(c.w, c.h, bits);
            SDL_FillRect(dst, nullptr, border);
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x)
                    setPixel(src, x, y, SDL_MapRGB(src->format, static_cast<Uint8>(x * 7 + y), static_cast<Uint8>(y * 3), static_cast<Uint8>(x ^ y)));
            zoom(src, dst);
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const int sx = x - c.left, sy = y - c.top;
                    // Tested before the division, because C++ rounds towards zero: an offset of -1
                    // divided by 2 gives 0 and would pass for the first source column. On 720 x
                    // 720, display pixel (43, 121) has offsets (3, 1) and must equal source pixel
                    // (1, 0).
                    const bool inside = sx >= 0 && sy >= 0 && sx < 320 * c.factor && sy < 240 * c.factor;
                    // Mismatches are counted, so a broken zoom gives one failure per size instead
                    // of one per pixel.
                    wrong += pixel(dst, x, y) != (inside ? pixel(src, sx / c.factor, sy / c.factor) : border);
                }
            EXPECT_EQ(wrong, 0) << bits << " bits on " << c.w << " x " << c.h;
            SDL_FreeSurface(src);
            SDL_FreeSurface(dst);
        }
}

// darken gives the pixels of SDL's half-transparent black blit, for every
// 16-bit colour and at 24 bits, and leaves the status line below the playfield alone.
TEST_F(Gfx, DarkenMatchesSDLsHalfTransparentBlend) {
    for (int bits : {16, 24}) {
        SDL_Surface* ours = surface(320, 240, bits);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const Uint32 v = static_cast<Uint32>(y * 320 + x);
                // The counter reaches 76799, so 16 bits wrap past 65535. At 24 bits the bare
                // counter would leave red at 0 or 1; the odd multiplier spreads it over all three
                // channels and still gives each pixel a different value.
                setPixel(ours, x, y, bits == 16 ? (v & 0xFFFF) : (v * 2654435761u) & 0xFFFFFF);  // every 16-bit value
            }
        SDL_Surface* sdls = surface(320, 240, bits);
        // The copy has to be taken before darken changes ours, since it is the input for SDL's own
        // blend.
        SDL_BlitSurface(ours, nullptr, sdls, nullptr);
        SDL_Surface* const savedScreen = screen;
        SDL_Surface* const savedBlack = black;
        // darken and createOverlay take no arguments and work through the globals, so these are
        // pointed at the test's surface first and put back before it is freed.
        screen = ours;
        BLACK = SDL_MapRGB(ours->format, 0, 0, 0);
        black = createOverlay();
        SDL_BlitSurface(black, nullptr, sdls, nullptr);
        darken();
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) wrong += pixel(ours, x, y) != pixel(sdls, x, y);
        EXPECT_EQ(wrong, 0) << bits << " bits";
        // Compares with the value originally written, because the two surfaces would also agree if
        // both had darkened this row. 200 * 320 + 7 is 64007, which fits 16 bits without masking.
        EXPECT_EQ(pixel(ours, 7, 200), static_cast<Uint32>(bits == 16 ? 200 * 320 + 7 : ((200 * 320 + 7) * 2654435761u) & 0xFFFFFF));
        SDL_FreeSurface(black);
        black = savedBlack;
        screen = savedScreen;
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
}

// A glyph table of 59 cells (codes 32..90) whose glyph n is filled with the value n + 1.
struct Glyphs {
    // The table owns its surfaces, so a Glyphs must not be copied: both copies would free them.
    // Values start at 1 because 0 is the empty canvas; 'A' (65) is glyph 33 and is filled with 34.
    std::vector<SDL_Surface*> table;
    explicit Glyphs(int size) {
        for (int n = 0; n < 59; ++n) {
            SDL_Surface* g = surface(size, size, 16);
            SDL_FillRect(g, nullptr, static_cast<Uint32>(n + 1));
            table.push_back(g);
        }
        table.push_back(nullptr);
    }
    ~Glyphs() {
        for (SDL_Surface* g : table)
            if (g) SDL_FreeSurface(g);
    }
};

// The character drawn at (x, y) of the canvas, or '\0' where nothing is.
char charAt(SDL_Surface* canvas, int x, int y) {
    const Uint32 v = pixel(canvas, x, y);
    return v == 0 ? '\0' : static_cast<char>(v - 1 + 32);
}

class Text : public Gfx {
protected:
    Glyphs small{8}, big{16};
    SDL_Surface* canvas = surface(320, 240, 16);
    void SetUp() override { SDL_FillRect(canvas, nullptr, 0); }
    void TearDown() override { SDL_FreeSurface(canvas); }
    // Looks at one pixel row only, which suffices because the glyphs are solid blocks: y is the
    // row the text was drawn at. Returns -1 for an empty row.
    int firstDrawnX(int y) {
        for (int x = 0; x < 320; ++x)
            if (pixel(canvas, x, y)) return x;
        return -1;
    }
};

TEST_F(Text, CentredTextStartsAtHalfItsWidthLeftOf160) {
    // Ten glyphs of 8 pixels are 80 wide and start at 160 - 40 = 120; at 16 pixels they start at
    // 160 - 80 = 80.
    drawTextCenterAt(canvas, "ABCDEFGHIJ", 10, small.table.data());
    EXPECT_EQ(firstDrawnX(10), 120);
    drawTextCenterAt(canvas, "ABCDEFGHIJ", 40, big.table.data());
    EXPECT_EQ(firstDrawnX(40), 80);
    // 41 glyphs are 328 pixels wide, so the text starts at 160 - 164 = -4 and is clipped at both
    // edges.
    drawTextCenterAt(canvas, std::string(41, 'Q').c_str(), 100, small.table.data());
    EXPECT_EQ(firstDrawnX(100), 0);
    EXPECT_EQ(charAt(canvas, 3, 100), 'Q') << "the first glyph starts at x = -4";
    EXPECT_EQ(charAt(canvas, 4, 100), 'Q');
}

TEST_F(Text, NumbersInTheirFields) {
    struct Case {
        int value, width, zeros;
        const char* expected;  // the characters at x = 40 + 8 * (i - 1), from one glyph left of x
    };
    // Numbers end at the right edge of their field: 123 in a field of 2 keeps its digits and
    // spills one glyph to the left, to x = 40. Zero padding goes in front of the minus sign. The
    // literals are split after "\0" because a digit following it would be read as part of the
    // octal escape.
    const Case cases[] = {
        {7, 2, 1, "\0" "07\0\0"},
        {123, 2, 1, "123\0\0"},
        {5, 4, 0, "\0\0\0\0" "5"},
        {-5, 4, 1, "\0" "00-5"},
    };
    for (const Case& c : cases) {
        // Without clearing, glyphs of the previous case would show in cells that must be empty.
        SDL_FillRect(canvas, nullptr, 0);
        drawNumberAt(canvas, c.value, 48, 20, c.width, c.zeros, small.table.data());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(charAt(canvas, 40 + 8 * i, 20), c.expected[i]) << c.value << " at " << i;
    }
}

TEST_F(Text, LimitsClippingAndCharactersWithoutGlyphs) {
    drawTextNAt(canvas, "ABC", 0, 0, 0, small.table.data());
    drawTextAt(canvas, "", 0, 0, small.table.data());
    EXPECT_EQ(firstDrawnX(0), -1) << "n = 0 and the empty text draw nothing";
    // X lies wholly off the left edge and Y lands at 0, so clipping one glyph must not end the
    // text.
    drawTextAt(canvas, "XY", -8, 30, small.table.data());
    EXPECT_EQ(charAt(canvas, 0, 30), 'Y');
    drawTextAt(canvas, "AaB", 0, 60, small.table.data());
    EXPECT_EQ(charAt(canvas, 0, 60), 'A');
    EXPECT_EQ(charAt(canvas, 8, 60), '\0') << "lower case has no glyph: skipped";
    EXPECT_EQ(charAt(canvas, 16, 60), 'B') << "but keeps its advance";
    drawTextNAt(canvas, "ABCDE", 2, 0, 90, small.table.data());
    EXPECT_EQ(charAt(canvas, 8, 90), 'B');
    EXPECT_EQ(charAt(canvas, 16, 90), '\0');
}

}  // namespace

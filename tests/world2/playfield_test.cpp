// playfield_test.cpp - what drawScreen puts where on the dummy video driver:
// the tile columns, the time and air bars, the status line, the start
// prompt and death message with their blinking, and the monsters' images.
//
// Every tile and glyph is a plain square of its own colour, so a pixel
// read back from the work surface tells which tile or glyph covers it.
#include <cstring>

#include "gfx/gfx.h"
#include "world_fixture.h"

namespace {

using namespace kwtest;
using kw::screen;

constexpr int glyphCount = 65;  // characters 32 to 96

// Colours exactly representable at 16 bits, distinct for every tile code
// and glyph (the blue channel tells tiles, small glyphs and big glyphs apart).
Uint32 tileColour(int code) { return SDL_MapRGB(screen->format, Uint8((code & 31) * 8), Uint8(((code >> 5) + 1) * 28), 96); }
// Red steps by 8 and green by 64 from 4, so 5 and 6 bits hold them exactly. 'K' is 75 - 32 = 43,
// which gives red 88 and green 68.
Uint32 glyphColour(char c, bool big) {
    const int i = c - 32;
    return SDL_MapRGB(screen->format, Uint8((i & 31) * 8), Uint8((i >> 5) * 64 + 4), big ? 232 : 200);
}

// The surface takes the screen's pixel format, so a blit copies the colour value unchanged and
// pixel() can compare it with SDL_MapRGB's result. The screen must therefore exist first. The
// caller owns the surface.
SDL_Surface* square(int size, Uint32 colour) {
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(0, size, size, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    SDL_FillRect(s, nullptr, colour);
    return s;
}

// The extra last entry is null and ends the table. The two tables go to kw::font and kw::fontbig,
// which TearDownTestSuite gives up through kw::destroyFonts.
SDL_Surface** glyphTable(int size, bool big) {
    auto** table = new SDL_Surface*[glyphCount + 1];
    for (int i = 0; i < glyphCount; ++i) table[i] = square(size, glyphColour(char(32 + i), big));
    table[glyphCount] = nullptr;
    return table;
}

Uint32 pixel(int x, int y) {
    SDL_LockSurface(screen);
    // v starts at 0 because a 16-bit pixel fills just two of its four bytes. Rows are pitch bytes
    // apart, which can be more than the visible pixels take. x and y must lie on the surface.
    Uint32 v = 0;
    std::memcpy(&v, static_cast<Uint8*>(screen->pixels) + y * screen->pitch + x * screen->format->BytesPerPixel,
                screen->format->BytesPerPixel);
    SDL_UnlockSurface(screen);
    return v;
}

// The video mode, the tiles and the fonts are made once and shared by the whole suite, while SetUp
// puts the globals back before each test. A test that alters a shared tile has to restore it.
class Playfield : public World {
protected:
    // The order matters: SDL_Init, then the video mode, then the squares, which read
    // screen->format. Code 0 gets no image, as empty cells are not drawn.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        screen = SDL_SetVideoMode(320, 240, 16, 0);
        ASSERT_NE(screen, nullptr);
        kw::mapColours();
        for (int code = 1; code < kw::tileCount; ++code) kw::blocks[static_cast<size_t>(code)] = square(16, tileColour(code));
        kw::font = glyphTable(8, false);
        kw::fontbig = glyphTable(16, true);
        kw::black = kw::createOverlay();
    }
    static void TearDownTestSuite() {
        kw::freeBlocks();
        kw::destroyFonts();
        SDL_FreeSurface(kw::black);
        kw::black = nullptr;
        SDL_Quit();
        screen = nullptr;
    }
    void SetUp() override {
        World::SetUp();
        kw::skipFrame = 0;
        kw::workflow = 0;
        kw::timeLeft = kw::levelTime;
        kw::airLeft = kw::fullAir;
        kw::stars = 0;
        kw::moonx = 0;
    }
};

// The x of the first pixel of row y showing colour c, or -1.
int firstX(int y, Uint32 c) {
    for (int x = 0; x < 320; ++x)
        if (pixel(x, y) == c) return x;
    return -1;
}

TEST_F(Playfield, TileColumnsFollowTheScrollPosition) {
    TestMap m(30, false);
    m.set(0, 0, 43);
    for (int c = 1; c < 20; ++c) m.set(c, 0, ground);
    m.set(20, 0, 23).set(21, 0, 44);
    ASSERT_TRUE(m.install());
    struct Case {
        int step;
        int column0Ends, column20Starts;  // last x of column 0, first x of column 20 (-1: not drawn)
    } const cases[] = {{0, 15, -1}, {7, 8, 313}, {15, 0, 305}};
    // Column c starts at screen x 16 * c - step. At step 7 column 0 covers -7 to 8 and column 20
    // starts at 313; at step 0 it would start at 320, just off the screen. Even at step 15, column
    // 21 would start at 321.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        kw::step = c.step;
        SDL_FillRect(screen, nullptr, kw::BLACK);
        kw::drawTiles(0);
        EXPECT_EQ(pixel(c.column0Ends, 0), tileColour(43));
        EXPECT_EQ(pixel(c.column0Ends + 1, 0), tileColour(ground));
        EXPECT_EQ(firstX(0, tileColour(23)), c.column20Starts);
        EXPECT_EQ(firstX(0, tileColour(44)), -1) << "column 21 is never on screen";
        EXPECT_EQ(pixel(0, 16), kw::BLACK) << "empty cells are not drawn";
    }
}

TEST_F(Playfield, WaterSurfaceMovesEveryEightFramesThroughFourPhases) {
    ASSERT_TRUE(TestMap().set(0, 0, 160).set(1, 0, 161).install());
    // Each phase has two images, the left half at an even index and the right half at the next
    // one. The phase is k / 8 modulo 4: frame 200 gives 25, so phase 1.
    for (size_t i = 0; i < kw::wblocks.size(); ++i) kw::wblocks[i] = square(16, tileColour(240 + static_cast<int>(i)));
    struct Case {
        int k, phase;
    } const cases[] = {{0, 0}, {7, 0}, {8, 1}, {24, 3}, {31, 3}, {32, 0}, {200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        kw::drawTiles(c.k);
        EXPECT_EQ(pixel(8, 8), tileColour(240 + 2 * c.phase));
        EXPECT_EQ(pixel(24, 8), tileColour(241 + 2 * c.phase));
    }
    for (SDL_Surface*& w : kw::wblocks) {
        SDL_FreeSurface(w);
        w = nullptr;
    }
}

// Cells drawn from their neighbourhood, the map unchanged: open light water
// shows the surface in step with the waves beside it, covered grass shows
// earth, an empty cell between back walls shows the wall.
TEST_F(Playfield, CellsJoinTheirNeighboursWithoutChangingTheMap) {
    TestMap m(30, false);
    // The wave pair starts at the odd column 3. With no wave in its row, the odd column 19 shows a
    // right half; by that rule column 2 would show a left half and column 5 a right one. The drawn
    // pair has to win, so that the halves keep alternating.
    m.set(1, 5, 63).set(2, 5, 85).set(2, 6, 85).set(3, 5, 160).set(4, 5, 161).set(5, 5, 85).set(6, 5, 63);
    // Code 21 is shown as 23 under water or stone, but not under the crumbling floor 22 or an
    // empty cell.
    m.set(8, 5, 85).set(8, 6, 21).set(9, 5, 22).set(9, 6, 21).set(10, 5, 63).set(10, 6, 21).set(11, 6, 21);
    m.set(12, 2, 90).set(14, 2, 90).set(15, 2, 95);
    m.set(18, 4, 53).set(18, 5, 85).set(19, 5, 85);
    m.set(16, 8, 95).set(16, 9, 160).set(17, 9, 161);
    // A background is found along the row or up and down: the sign 46 has 95 on both sides, the
    // chain 51 has 99 above and below.
    m.set(12, 7, 95).set(13, 7, 46).set(14, 7, 95).set(8, 0, 99).set(8, 1, 51).set(8, 2, 99);
    // The walls are four columns apart, so the spike in column 2 has nothing but spikes beside it,
    // and the search has to go past them. The empty cells in columns 5 and 6 also lie between
    // walls, yet they stay sky.
    m.set(0, 8, 99).set(1, 8, 140).set(2, 8, 140).set(3, 8, 140).set(4, 8, 99);  // a row of spikes in a wall
    m.set(5, 8, 0).set(6, 8, 0).set(7, 8, 99);                                      // two cells of sky beside it
    m.set(9, 10, 95).set(10, 10, 30).set(11, 10, 49).set(12, 10, 95);               // a mushroom beside a torch in a wall
    m.set(0, 2, 85).set(1, 2, 105).set(2, 2, 105).set(3, 2, 146);                  // spikes on a lake's floor
    m.set(5, 1, 135).set(5, 2, 140).set(4, 2, 162).set(6, 2, 162).set(5, 3, 85);  // hanging spikes in deep water, light below
    m.set(10, 3, 30).set(10, 4, 85);                                                // a mushroom over water, sky above
    m.set(12, 0, 95).set(14, 0, 63).set(15, 0, 63).set(17, 0, 63);                 // corners of a room
    m.set(19, 1, 99).set(19, 3, 63);                                                 // a floor under a wall
    m.set(14, 3, 95).set(13, 4, 63).set(15, 4, 63);                                  // a hole in a room's floor
    ASSERT_TRUE(m.install());
    for (size_t i = 0; i < kw::wblocks.size(); ++i) kw::wblocks[i] = square(16, tileColour(240 + static_cast<int>(i)));
    const Uint32 waveLeft = tileColour(240), waveRight = tileColour(241);
    struct Case {
        int column, row;
        Uint32 shown;
        const char* what;
    } const cases[] = {
        {2, 5, waveRight, "open water before a drawn wave pair"},
        {5, 5, waveLeft, "open water after a drawn wave pair"},
        {2, 6, tileColour(85), "water under water"},
        {8, 6, tileColour(23), "grass under water"},
        {9, 6, tileColour(21), "grass under a crumbling floor"},
        {10, 6, tileColour(23), "grass under stone"},
        {11, 6, tileColour(21), "grass under the sky"},
        {13, 2, tileColour(90), "empty between back walls"},
        {16, 2, kw::BLACK, "empty beside one back wall"},
        {5, 8, kw::BLACK, "a gap of two empty cells in a wall"},
        {18, 5, tileColour(85), "water under a piranha's marker"},
        {19, 5, waveRight, "open water with no wave in its row: the column's half"},
        {5, 3, tileColour(85), "water under hanging spikes that stand in water: no surface"},
        {13, 0, tileColour(95), "empty between a back wall and stone"},
        {16, 0, kw::BLACK, "empty between stone and stone: no wall to show"},
        {19, 2, tileColour(99), "empty between a back wall above and a floor below"},
        {14, 4, tileColour(95), "a hole in a floor under a room: the room's wall"},
    };
    SDL_FillRect(screen, nullptr, kw::BLACK);
    kw::drawTiles(0);
    for (const Case& c : cases) EXPECT_EQ(pixel(16 * c.column + 8, 16 * c.row + 8), c.shown) << c.what;
    // The wave squares here cover their whole cell, so the wall behind one
    // shows only in a wave of transparent pixels: give one a clear top row.
    SDL_Rect top{0, 0, 16, 1};
    // Colour 250 becomes transparent and fills the top row of each image, so a pixel read from a
    // cell's first row shows what was drawn behind the image. The centre would show the image
    // itself.
    for (SDL_Surface* t : {kw::wblocks[0], kw::blocks[30], kw::blocks[46], kw::blocks[49], kw::blocks[51], kw::blocks[105], kw::blocks[140]}) {
        SDL_SetColorKey(t, SDL_SRCCOLORKEY, tileColour(250));
        SDL_FillRect(t, &top, tileColour(250));
    }
    SDL_FillRect(screen, nullptr, kw::BLACK);
    kw::drawTiles(0);
    EXPECT_EQ(pixel(16 * 16 + 8, 16 * 9), tileColour(95)) << "the back wall behind a wave under it";
    EXPECT_EQ(pixel(16 * 3 + 8, 16 * 5), kw::BLACK) << "the sky behind a wave under the sky";
    EXPECT_EQ(pixel(16 * 13 + 8, 16 * 7), tileColour(95)) << "the wall behind a sign between walls";
    EXPECT_EQ(pixel(16 * 8 + 8, 16 * 1), tileColour(99)) << "the wall behind a chain between walls above and below";
    EXPECT_EQ(pixel(16 * 2 + 8, 16 * 8), tileColour(99)) << "the wall behind a row of spikes between walls";
    EXPECT_EQ(pixel(16 * 10 + 8, 16 * 10), tileColour(95)) << "the wall behind a mushroom beside a torch";
    EXPECT_EQ(pixel(16 * 11 + 8, 16 * 10), tileColour(95)) << "the wall behind a torch beside a mushroom";
    EXPECT_EQ(pixel(16 * 1 + 8, 16 * 2), tileColour(85)) << "water behind spikes under water";
    EXPECT_EQ(pixel(16 * 2 + 8, 16 * 2), tileColour(85)) << "plain water behind spikes beside seaweed";
    EXPECT_EQ(pixel(16 * 5 + 8, 16 * 2), tileColour(162)) << "deep water behind hanging spikes in it";
    EXPECT_EQ(pixel(16 * 10 + 8, 16 * 3), kw::BLACK) << "the sky behind a mushroom with water only below it";
    // These tiles are shared by the suite, so the colour key is dropped and the whole square
    // refilled for the tests that follow. wblocks[0] needs no repair, as it is freed below.
    for (const int code : {30, 46, 49, 51, 105, 140}) {
        SDL_SetColorKey(kw::blocks[static_cast<size_t>(code)], 0, 0);
        SDL_FillRect(kw::blocks[static_cast<size_t>(code)], nullptr, tileColour(code));
    }
    EXPECT_EQ(cell(2, 5), 85);
    EXPECT_EQ(cell(8, 6), 21);
    EXPECT_EQ(cell(13, 2), 0);
    for (SDL_Surface*& w : kw::wblocks) {
        SDL_FreeSurface(w);
        w = nullptr;
    }
}

TEST_F(Playfield, BackgroundScrollsAtHalfSpeedAndRepeatsAndTheMoonFollows) {
    ASSERT_TRUE(TestMap(60, false).install());
    const SDL_PixelFormat* fmt = screen->format;
    kw::background = SDL_CreateRGBSurface(0, 320, 8, fmt->BitsPerPixel, fmt->Rmask, fmt->Gmask, fmt->Bmask, fmt->Amask);
    // Screen x shows picture column (x + step / 2) modulo 320: at step 200, x 219 gives 319 and x
    // 220 wraps to 0. The colours repeat after 256 columns, so 319 looks like 63, which still
    // differs from 0.
    for (int x = 0; x < 320; ++x) {
        SDL_Rect column{static_cast<Sint16>(x), 0, 1, 8};
        SDL_FillRect(kw::background, &column, tileColour(x % 256));
    }
    kw::moon = square(8, glyphColour('M', false));
    kw::moonx = 100;
    const kw::Figure f = standingAt(64);
    struct Case {
        int step;
        int atLeft, at219, at220;  // picture columns seen at screen x 0, 219 and 220
    } const cases[] = {{0, 0, 219, 220}, {200, 100, 319, 0}, {198, 99, 318, 319}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        kw::step = c.step;
        // Frame 200 comes after the dark start frames 1 to 180, so the colours are read undimmed.
        kw::drawScreen(200, f, 0);
        EXPECT_EQ(pixel(0, 188), tileColour(c.atLeft % 256));
        EXPECT_EQ(pixel(219, 188), tileColour(c.at219 % 256));
        EXPECT_EQ(pixel(220, 188), tileColour(c.at220 % 256));
        EXPECT_EQ(pixel(0, 183), kw::BLACK) << "sky above the picture";
        EXPECT_EQ(firstX(0, glyphColour('M', false)), 100 - c.step / 2) << "the moon";
    }
    SDL_FreeSurface(kw::background);
    SDL_FreeSurface(kw::moon);
    kw::background = kw::moon = nullptr;
}

// How many pixels of the bar at row y are in colour c, from x 64 on.
int run(int y, Uint32 c, int from = 64) {
    int n = 0;
    while (from + n < 320 && pixel(from + n, y) == c) ++n;
    return n;
}

TEST_F(Playfield, TimeAndAirBarsShowWhatIsLeft) {
    ASSERT_TRUE(TestMap().install());
    const kw::Figure f = standingAt(64);
    struct Case {
        int timeLeft, airLeft, red, blue;
    } const cases[] = {{3500, 0, 124, 0}, {7000, 500, 248, 248}, {0, 250, 0, 124}, {6999, 499, 247, 247}};
    // The bar length is 248 * left / full, rounded down: 3500 of 7000 gives 124, 6999 gives 247,
    // and so does 499 of 500 for air. The dark colour fills the rest up to x 311.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeLeft << " / " << c.airLeft);
        kw::timeLeft = c.timeLeft;
        kw::airLeft = c.airLeft;
        kw::drawScreen(200, f, 0);
        EXPECT_EQ(run(198, kw::RED), c.red);
        EXPECT_EQ(run(198, kw::DRED, 64 + c.red), 248 - c.red);
        EXPECT_EQ(run(208, kw::BLUE), c.blue);
        EXPECT_EQ(run(208, kw::DBLUE, 64 + c.blue), 248 - c.blue);
        EXPECT_EQ(pixel(312, 198), kw::BLACK);
    }
    kw::level = 0;
    kw::workflow = -1;
    kw::drawScreen(200, f, 0);
    EXPECT_EQ(pixel(64, 198), kw::BLACK) << "no bars on the title screen";
}

// The big-font glyph covering the status-line cell at x, or 0.
char glyphAt(int x) {
    // A glyph is told by its colour alone, at the centre of its 16-pixel cell; a cell showing a
    // tile or nothing gives 0.
    for (int i = 0; i < glyphCount; ++i)
        if (pixel(x + 8, 228) == glyphColour(char(32 + i), true)) return char(32 + i);
    return 0;
}
std::string textAt(int x, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyphAt(x + 16 * i);
    return s;
}

TEST_F(Playfield, StatusLineShowsLivesScoreItemsLampAndLevel) {
    ASSERT_TRUE(TestMap().install());
    const kw::Figure f = standingAt(64);
    kw::level = 3;
    kw::lives = 7;
    kw::score = 123;
    kw::drawScreen(200, f, 0);
    EXPECT_EQ(pixel(24, 228), tileColour(24)) << "lives icon";
    EXPECT_EQ(glyphAt(40), 'X');
    EXPECT_EQ(textAt(64, 2), "07");
    EXPECT_EQ(pixel(112, 228), tileColour(42)) << "score icon";
    EXPECT_EQ(textAt(124, 4), "0123");
    EXPECT_EQ(pixel(204, 228), tileColour(41)) << "item icon";
    EXPECT_EQ(textAt(276, 2), "02") << "the level shows as level - 1";

    struct Lamp {
        int stars, tile;
        const char* shown;
    } const lamps[] = {{12, 17, "12"}, {2, 17, "02"}, {1, 18, "01"}, {0, 19, "00"}};
    // The lamp is tile 17 with two or more items to go, 18 with one and 19 with none.
    for (const Lamp& l : lamps) {
        SCOPED_TRACE(l.stars);
        kw::stars = l.stars;
        kw::drawScreen(200, f, 0);
        EXPECT_EQ(textAt(216, 2), l.shown);
        EXPECT_EQ(pixel(264, 228), tileColour(l.tile));
    }

    kw::level = -1;  // the test level: no bars, but the status line
    kw::drawScreen(200, f, 0);
    EXPECT_EQ(pixel(64, 198), kw::BLACK);
    EXPECT_EQ(textAt(276, 2), "-2");
}

TEST_F(Playfield, StartPromptBlinksForThe181StartFramesThenTheFigureAppears) {
    ASSERT_TRUE(TestMap().install());
    const kw::Figure f = standingAt(64);
    const char* prompt = "KWIMP, RUN!";
    // Eleven glyphs of 16 pixels are 176 wide, so starting 88 left of the centre gives x 72.
    const int promptX = 160 - static_cast<int>(std::strlen(prompt)) * 8;
    for (int k = 0; k <= 200; ++k) {
        SCOPED_TRACE(k);
        kw::drawScreen(k, f, 0);
        // The prompt is on for 32 frames and off for 32, as bit 32 of k is clear or set; frame 0
        // shows neither prompt nor dimming. The dimming does not blink, which the floor pixel at
        // (200, 184) shows.
        const bool shown = (k >= 1 && k <= 31) || (k >= 64 && k <= 95) || (k >= 128 && k <= 159);
        EXPECT_EQ(pixel(promptX + 8, 104) == glyphColour('K', true), shown);
        EXPECT_EQ(pixel(200, 184) != tileColour(ground), k >= 1 && k <= 180) << "darkened";
        EXPECT_EQ(pixel(72, 168) == tileColour(24), k > 180) << "the figure";
    }
}

TEST_F(Playfield, PendingDeathMessageBlinksOnlyWhileLivesRemain) {
    ASSERT_TRUE(TestMap().install());
    kw::Figure f = standingAt(64);
    kw::killFigure(f, "TIME UP");
    const int x = 160 - 7 * 8 + 8;  // inside the 'T'
    struct Case {
        int lives, k;
        bool shown, darkened;
    } const cases[] = {{1, 200, true, true}, {1, 224, false, true}, {0, 200, false, false}};
    // 200 / 32 = 6 is an even, visible phase and 224 / 32 = 7 a hidden one, in which the picture
    // stays dark. With no lives left, neither message nor dimming shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lives << " lives, frame " << c.k);
        kw::lives = c.lives;
        kw::drawScreen(c.k, f, 0);
        EXPECT_EQ(pixel(x, 104) == glyphColour('T', true), c.shown);
        EXPECT_EQ(pixel(200, 184) != tileColour(ground), c.darkened);
    }
}

TEST_F(Playfield, EachMonsterIsDrawnWithTheImageOfItsKindAndState) {
    ASSERT_TRUE(TestMap().install());
    kw::Monster& m = kw::monst[0];
    using K = kw::MonsterKind;
    // The rows sit where images change. A walking blob goes through 9, 10, 11, 10 at 6 frames
    // each; a squashed one is steady up to counter 63, then vanishes and returns every 8 frames. A
    // puff has three images of 4 frames, which fill its 12 frames. A hat guy walking left counts
    // down from 144, one walking right counts up from 121, and a stunned one shows 126 from 186
    // on, the last 40 frames before it walks off.
    struct Case {
        int kind, dx, counter, image;  // image -1: not drawn
    } const cases[] = {
        {K::MK_BLOB, -1, 0, 9},      {K::MK_BLOB, -1, 6, 10},    {K::MK_BLOB, -1, 12, 11},   {K::MK_BLOB, 1, 18, 10},
        {K::MK_BLOB, 0, 0, 12},      {K::MK_BLOB, 0, 63, 12},    {K::MK_BLOB, 0, 64, -1},    {K::MK_BLOB, 0, 71, -1},
        {K::MK_BLOB, 0, 72, 12},     {K::MK_BLOB, 0, 79, 12},    {K::MK_BLOB, 0, 80, -1},    {K::MK_HOGLET, -1, 0, 13},
        {K::MK_HOGLET, -1, 8, 14},   {K::MK_HOGLET, 1, 0, 15},   {K::MK_HOGLET, 1, 15, 16},  {K::MK_BAT, -1, 0, 33},
        {K::MK_BAT, -1, 6, 57},      {K::MK_BAT, 1, 12, 34},     {K::MK_BAT, 1, 18, 57},     {K::MK_PUFF, 0, 0, 35},
        {K::MK_PUFF, 0, 4, 36},      {K::MK_PUFF, 0, 11, 37},    {K::MK_PIRANHA, -1, 0, 53}, {K::MK_PIRANHA, -1, 15, 54},
        {K::MK_PIRANHA, 1, 0, 55},   {K::MK_PIRANHA, 1, 29, 56}, {K::MK_HATGUY, 2, 0, 121},  {K::MK_HATGUY, 2, 12, 124},
        {K::MK_HATGUY, -2, 0, 144},  {K::MK_HATGUY, -2, 4, 143}, {K::MK_HATGUY, 0, 185, 125}, {K::MK_HATGUY, 0, 186, 126},
        {K::MK_HATGUY, 0, 225, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dx " << c.dx << " counter " << c.counter);
        m = kw::Monster{64, 80, c.dx, -2, 0, c.counter, c.kind, 1, 1, 1};
        // A monster that is not drawn would leave the image of the round before in place, so the
        // screen is cleared first. An image at (64, 80) has its centre at (72, 88).
        SDL_FillRect(screen, nullptr, kw::BLACK);
        kw::drawMonsters();
        EXPECT_EQ(pixel(72, 88), c.image < 0 ? kw::BLACK : tileColour(c.image));
    }
}

}  // namespace

// fonts.cpp - the two monospaced bitmap fonts and text drawing.
//
// A font sheet is a grid of equal cells; cell n holds the glyph of character
// code 32 + n. Every glyph is its own colour-keyed surface, so drawing a
// character is one blit. Characters without a glyph are skipped but keep
// their advance, so no text can index past a table.
#include <cstdio>
#include <cstring>
#include <new>

#include "gfx/gfx.h"

namespace kw {

// Turns two bitmap sheets into null-terminated tables of glyph surfaces and draws strings and
// numbers from them. Loading needs the work surface to exist already, because each glyph is
// created in its pixel format. All the public drawing functions end in one loop that steps through
// the string a glyph width at a time, and with a null table they draw nothing.
SDL_Surface** font = nullptr;
SDL_Surface** fontbig = nullptr;

namespace {

SDL_Surface** cutSheet(const char* name, int cell) {
    SDL_Surface* sheet = loadGFX(name, 0, 0, 0, 0);
    const int columns = sheet->w / cell, rows = sheet->h / cell;
    // The extra slot stays null because the array is zero-initialised; freeTable and glyphCount
    // stop at it. A 128 x 48 sheet with cell 8 gives 16 * 6 = 96 glyphs in 97 slots.
    SDL_Surface** glyphs = new (std::nothrow) SDL_Surface*[static_cast<size_t>(columns * rows + 1)]();
    if (!glyphs) error("Out of memory", name);
    const SDL_PixelFormat* f = screen->format;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            SDL_Surface* g = SDL_CreateRGBSurface(SDL_SRCCOLORKEY | SDL_HWSURFACE, cell, cell, f->BitsPerPixel, f->Rmask,
                                                  f->Gmask, f->Bmask, f->Amask);
            if (!g) error("Out of memory", name);
            SDL_Rect src{static_cast<Sint16>(cell * k), static_cast<Sint16>(cell * r), static_cast<Uint16>(cell),
                         static_cast<Uint16>(cell)};
            SDL_Rect dst{0, 0, 0, 0};
            SDL_UpperBlit(sheet, &src, g, &dst);
            // The sheet was loaded unkeyed, so the blit copied its magenta pixels too, and keying
            // the glyph now makes them transparent.
            setColorKey(g, 255, 0, 255);
            glyphs[r * columns + k] = g;
        }
    SDL_FreeSurface(sheet);
    prepareBlits(glyphs, columns * rows);
    return glyphs;
}

// Takes the pointer by reference to null it, so a repeated call does nothing.
void freeTable(SDL_Surface**& glyphs) {
    if (!glyphs) return;
    for (SDL_Surface** g = glyphs; *g; ++g) SDL_FreeSurface(*g);
    delete[] glyphs;
    glyphs = nullptr;
}

int glyphCount(SDL_Surface** glyphs) {
    int n = 0;
    while (glyphs[n]) ++n;
    return n;
}

// A negative n draws up to the terminator; otherwise at most n characters are drawn.
void drawGlyphs(SDL_Surface* destination, const char* text, int n, int x, int y, SDL_Surface** glyphs) {
    if (!glyphs || !glyphs[0] || !text) return;
    const int w = glyphs[0]->w, h = glyphs[0]->h, count = glyphCount(glyphs);
    for (int i = 0; text[i] && (n < 0 || i < n); ++i, x += w) {
        // Without the unsigned cast, codes above 127 could turn negative where char is signed. 'A'
        // is 65, so its index is 33.
        const int index = static_cast<unsigned char>(text[i]) - 32;
        if (index < 0 || index >= count || x <= -w) continue;
        SDL_Rect src{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
        SDL_Rect dst{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_UpperBlit(glyphs[index], &src, destination, &dst);
    }
}

}  // namespace

void loadSpriteFont(int set) {
    // Frees the previous set first, so switching sets does not leak it.
    destroyFonts();
    font = cutSheet(gfxFont[set & 1], 8);
    fontbig = cutSheet(gfxFontBig[set & 1], 16);
}

void destroyFonts() {
    freeTable(font);
    freeTable(fontbig);
}

void drawTextAt(SDL_Surface* destination, const char* text, int x, int y, SDL_Surface** glyphs) {
    drawGlyphs(destination, text, -1, x, y, glyphs);
}

void drawTextNAt(SDL_Surface* destination, const char* text, int n, int x, int y, SDL_Surface** glyphs) {
    // A zero or negative count must stop here, since drawGlyphs reads a negative one as no limit.
    if (n <= 0) return;
    drawGlyphs(destination, text, n, x, y, glyphs);
}

void drawTextCenterAt(SDL_Surface* destination, const char* text, int y, SDL_Surface** glyphs) {
    if (!glyphs || !glyphs[0] || !text) return;
    const int len = static_cast<int>(std::strlen(text));
    // Five characters of the 16-pixel font start at 160 - 5 * 8 = 120.
    drawGlyphs(destination, text, -1, screenWidth / 2 - len * (glyphs[0]->w / 2), y, glyphs);
}

void drawNumberAt(SDL_Surface* destination, int value, int x, int y, int width, int zeros, SDL_Surface** glyphs) {
    static char digits[16];
    if (!glyphs || !glyphs[0]) return;
    std::snprintf(digits, sizeof digits, "%d", value);
    const int len = static_cast<int>(std::strlen(digits)), w = glyphs[0]->w;
    // 42 with width 5 gets three zeros, then its digits from x + 3 * w.
    if (zeros && len < width) {
        const int pad = width - len < 8 ? width - len : 8;
        for (int i = 0; i < pad; ++i) drawGlyphs(destination, "0", 1, x + i * w, y, glyphs);
        drawGlyphs(destination, digits, -1, x + (width - len) * w, y, glyphs);
    } else if (width > 0) {
        // Right-aligned in width cells; a longer number keeps its right edge and starts left of x.
        drawGlyphs(destination, digits, -1, x + (width - len) * w, y, glyphs);
    } else {
        drawGlyphs(destination, digits, -1, x, y, glyphs);
    }
}

}  // namespace kw

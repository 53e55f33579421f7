// gfx.h - video mode, presentation, images, tiles and fonts.
//
// Every frame is composed in the 320 x 240 work surface `screen`. In window
// mode it is the visible surface itself; in full-screen mode it is enlarged
// by a whole number into the display surface `fscreen`, which is as large as
// the display (doubled on a 640 x 480 panel). Every other surface of the
// program is converted to the work surface's format when it is loaded, so
// the whole program runs in one pixel format (16 or 24 bits per pixel).
// Magenta (255, 0, 255) is the transparent colour of all artwork.
#pragma once

#include <SDL.h>

#include <array>

#include "defines.h"

namespace kw {

// ---- video (gfx_sdl.cpp) ----------------------------------------------------
extern SDL_Surface* screen;   // the work surface
extern SDL_Surface* fscreen;  // the full-screen display surface, or null in a window
extern int fs;                // 1 asks for full screen
extern int bpp;               // 16 or 24 bits per pixel
extern int full_width, full_height;  // the display surface's size in full screen
extern Uint32 BLACK, RED, DRED, BLUE, DBLUE;
// The full-screen size when SDL does not know the display's.
constexpr int fallbackDisplayWidth = 640, fallbackDisplayHeight = 480;

// Where the work surface stands on a display surface: enlarged `factor`
// times (the largest whole number that fits, at least 1), its top-left
// corner at (left, top), centred.
struct Placement {
    int factor, left, top;
};
Placement placeOnDisplay(int displayWidth, int displayHeight);

SDL_Surface* gfxSetVideoMode();  // the work surface, or null when SDL fails
void mapColours();               // maps the named colours on the work surface's format
void flipScreen();               // presents the work surface
// Enlarges source (16 or 24 bits per pixel) into destination, of the same
// format, as placeOnDisplay places it; the rest of destination is untouched.
void zoom(SDL_Surface* source, SDL_Surface* destination);
// A display position in full screen to work-surface pixels; a position on
// the black border goes to the nearest edge. Unchanged in a window.
void displayToWork(int& x, int& y);
void gfxShutdown();

// ---- the fatal-error exit (debug.cpp) ---------------------------------------
// Prints "message: detail" ("unknown" for a null detail) to standard output
// and ends the process with status 1.
[[noreturn]] void error(const char* message, const char* detail);

// ---- images and tiles (images.cpp) ------------------------------------------
extern int gfxSet;  // 0 classic, 1 deluxe
extern const std::array<const char*, 2> gfxBlocks, gfxBack, gfxFont, gfxFontBig, gfxLogo;
extern SDL_Surface* logo;
extern SDL_Surface* background;
extern SDL_Surface* moon;
extern SDL_Surface* black;  // the half-dark overlay of the playfield
extern std::array<SDL_Surface*, tileCount> blocks;
extern std::array<SDL_Surface*, 8> wblocks;  // 4 phases x (left, right) of the water surface

// Loads member <name>.bmp of the graphics archive in the work surface's
// format; (r, g, b) becomes its transparent colour when keyed. Ends the
// program when the member is missing or cannot be decoded. Caller frees.
SDL_Surface* loadGFX(const char* name, int keyed, int r, int g, int b);
void setColorKey(SDL_Surface* surface, int r, int g, int b);
void fillRect(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour);
void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* destination);
void blitSurface(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* destination, SDL_Rect* destRect);
void drawSprite(int x, int y, int tile);  // tile at map position (x, y), scrolled by step
void freeSurface(SDL_Surface* surface);   // accepts null
int initBlocks(int set);                  // cuts the tile sheet into blocks and wblocks
void freeBlocks();                        // frees blocks and wblocks (accepts never-cut ones)
SDL_Surface* createOverlay();             // the black half-transparent overlay, 320 x 192
// SDL sets up the mapping from a surface to the screen on its first blit,
// and allocates for it; blitting every tile and glyph once when it is cut
// keeps that out of the frames of play.
void prepareBlits(SDL_Surface* const* surfaces, int count);
void darken();                            // blends the playfield half-way to black

// ---- fonts (fonts.cpp) ------------------------------------------------------
// A glyph table holds one surface per character from code 32 on, then a null.
extern SDL_Surface** font;     // 8 x 8
extern SDL_Surface** fontbig;  // 16 x 16
void loadSpriteFont(int set);
void destroyFonts();
void drawTextAt(SDL_Surface* destination, const char* text, int x, int y, SDL_Surface** glyphs);
void drawTextNAt(SDL_Surface* destination, const char* text, int n, int x, int y, SDL_Surface** glyphs);
void drawTextCenterAt(SDL_Surface* destination, const char* text, int y, SDL_Surface** glyphs);
void drawNumberAt(SDL_Surface* destination, int value, int x, int y, int width, int zeros, SDL_Surface** glyphs);

}  // namespace kw

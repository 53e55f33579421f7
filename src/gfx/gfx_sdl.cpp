// gfx_sdl.cpp - the video mode, the named colours and the presentation of a frame.
//
// Window mode draws straight into the surface SDL_SetVideoMode returns. Full
// screen opens 640 x 480 and keeps a separate 320 x 240 work surface in the
// display's format, which the pixel doubler enlarges before every flip.
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "shell/shell.h"

namespace kw {

SDL_Surface* screen = nullptr;
SDL_Surface* fscreen = nullptr;
int fs = 0;
int bpp = 16;
int full_width = 640;
int full_height = 480;
Uint32 BLACK = 0, RED = 0, DRED = 0, BLUE = 0, DBLUE = 0;

SDL_Surface* gfxSetVideoMode() {
    // The display surface belongs to SDL; only a separate work surface is ours.
    if (fscreen && screen) SDL_FreeSurface(screen);
    screen = nullptr;
    fscreen = nullptr;
    full_width = 640;
    full_height = 480;
    shutDownSDLAtExit();

    if (!fs) return SDL_SetVideoMode(screenWidth, screenHeight, bpp, SDL_DOUBLEBUF);

    fscreen = SDL_SetVideoMode(full_width, full_height, bpp, SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWSURFACE);
    if (!fscreen) error("Unable to set video mode", SDL_GetError());
    const SDL_PixelFormat* f = fscreen->format;
    return SDL_CreateRGBSurface(0, screenWidth, screenHeight, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

void mapColours() {
    BLACK = SDL_MapRGB(screen->format, 0, 0, 0);
    RED = SDL_MapRGB(screen->format, 255, 0, 0);
    DRED = SDL_MapRGB(screen->format, 128, 0, 0);
    BLUE = SDL_MapRGB(screen->format, 0, 0, 255);
    DBLUE = SDL_MapRGB(screen->format, 0, 0, 128);
}

void zoom2_320(SDL_Surface* source, SDL_Surface* destination) {
    SDL_LockSurface(destination);
    SDL_LockSurface(source);
    const int w = source->w, h = source->h, bytes = source->format->BytesPerPixel;
    const Uint8* srcRow = static_cast<const Uint8*>(source->pixels);
    Uint8* dstRow = static_cast<Uint8*>(destination->pixels);
    for (int y = 0; y < h; ++y) {
        if (bytes == 2) {
            const Uint16* s = reinterpret_cast<const Uint16*>(srcRow);
            Uint16* d = reinterpret_cast<Uint16*>(dstRow);
            for (int x = 0; x < w; ++x) d[2 * x] = d[2 * x + 1] = s[x];
            std::memcpy(dstRow + destination->pitch, dstRow, static_cast<size_t>(4 * w));
        } else {
            for (int x = 0; x < w; ++x) {
                std::memcpy(dstRow + 6 * x, srcRow + 3 * x, 3);
                std::memcpy(dstRow + 6 * x + 3, srcRow + 3 * x, 3);
            }
            std::memcpy(dstRow + destination->pitch, dstRow, destination->pitch);
        }
        srcRow += source->pitch;
        dstRow += 2 * destination->pitch;
    }
    SDL_UnlockSurface(source);
    SDL_UnlockSurface(destination);
}

void zoom2() { zoom2_320(screen, fscreen); }

void flipScreen() {
    if (runMode == RunMode::fastreplay) return;  // no one watches a fast replay
    logFrame(screen);
    if (!fscreen) {
        SDL_Flip(screen);
        return;
    }
    zoom2();
    SDL_Flip(fscreen);
}

void gfxShutdown() {}

}  // namespace kw

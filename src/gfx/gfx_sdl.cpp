// gfx_sdl.cpp - the video mode, the named colours and the presentation of a frame.
//
// Window mode draws straight into the surface SDL_SetVideoMode returns. Full
// screen opens a display surface as large as the display and keeps a
// separate 320 x 240 work surface in its format. Before every flip the work
// surface is enlarged by the largest whole number that fits the display
// (2 on a 640 x 480 panel, 3 on 1280 x 720), centred, every pixel a crisp
// square; the borders around it stay black. Only whole multiples keep the
// pixels square: a display surface of any other size would be stretched to
// the display by SDL and smear the pixel grid.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "shell/shell.h"

namespace kw {

SDL_Surface* screen = nullptr;
SDL_Surface* fscreen = nullptr;
int fs = 0;
int bpp = 16;
int full_width = fallbackDisplayWidth;
int full_height = fallbackDisplayHeight;
Uint32 BLACK = 0, RED = 0, DRED = 0, BLUE = 0, DBLUE = 0;

namespace {
// The display's size as SDL reports it before a mode is set; the size of the
// old fixed full-screen mode when it reports none. A display smaller than
// the work surface gets the work surface's size, which SDL shrinks to fit.
void chooseDisplaySize() {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const bool known = info && info->current_w > 0 && info->current_h > 0;
    full_width = known ? std::max(info->current_w, screenWidth) : fallbackDisplayWidth;
    full_height = known ? std::max(info->current_h, screenHeight) : fallbackDisplayHeight;
}
}  // namespace

SDL_Surface* gfxSetVideoMode() {
    // The display surface belongs to SDL; only a separate work surface is ours.
    if (fscreen && screen) SDL_FreeSurface(screen);
    screen = nullptr;
    fscreen = nullptr;
    full_width = fallbackDisplayWidth;
    full_height = fallbackDisplayHeight;
    shutDownSDLAtExit();

    if (!fs) return SDL_SetVideoMode(screenWidth, screenHeight, bpp, SDL_DOUBLEBUF);

    chooseDisplaySize();
    fscreen = SDL_SetVideoMode(full_width, full_height, bpp, SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWSURFACE);
    if (!fscreen) error("Unable to set video mode", SDL_GetError());
    SDL_FillRect(fscreen, nullptr, SDL_MapRGB(fscreen->format, 0, 0, 0));  // the borders, drawn once
    const SDL_PixelFormat* f = fscreen->format;
    return SDL_CreateRGBSurface(0, screenWidth, screenHeight, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

Placement placeOnDisplay(int displayWidth, int displayHeight) {
    const int factor = desktopScale(displayWidth, displayHeight);
    return {factor, (displayWidth - screenWidth * factor) / 2, (displayHeight - screenHeight * factor) / 2};
}

void displayToWork(int& x, int& y) {
    if (!fscreen) return;
    const Placement p = placeOnDisplay(fscreen->w, fscreen->h);
    x = std::clamp((x - p.left) / p.factor, 0, screenWidth - 1);
    y = std::clamp((y - p.top) / p.factor, 0, screenHeight - 1);
}

void mapColours() {
    BLACK = SDL_MapRGB(screen->format, 0, 0, 0);
    RED = SDL_MapRGB(screen->format, 255, 0, 0);
    DRED = SDL_MapRGB(screen->format, 128, 0, 0);
    BLUE = SDL_MapRGB(screen->format, 0, 0, 255);
    DBLUE = SDL_MapRGB(screen->format, 0, 0, 128);
}

namespace {
// One source row of n pixels, each written factor times side by side.
template <typename Pixel>
void widenRow(const Pixel* source, Pixel* destination, int n, int factor) {
    for (int x = 0; x < n; ++x)
        for (int i = 0; i < factor; ++i) *destination++ = source[x];
}

// A 24-bit pixel as the three bytes it is stored in.
struct Pixel24 {
    Uint8 bytes[3];
};
static_assert(sizeof(Pixel24) == 3);
}  // namespace

void zoom(SDL_Surface* source, SDL_Surface* destination) {
    const Placement p = placeOnDisplay(destination->w, destination->h);
    SDL_LockSurface(destination);
    SDL_LockSurface(source);
    const int w = source->w, h = source->h, bytes = source->format->BytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(w * p.factor * bytes);
    const Uint8* srcRow = static_cast<const Uint8*>(source->pixels);
    Uint8* dstRow = static_cast<Uint8*>(destination->pixels) + p.top * destination->pitch + p.left * bytes;
    for (int y = 0; y < h; ++y) {
        if (bytes == 2) widenRow(reinterpret_cast<const Uint16*>(srcRow), reinterpret_cast<Uint16*>(dstRow), w, p.factor);
        else widenRow(reinterpret_cast<const Pixel24*>(srcRow), reinterpret_cast<Pixel24*>(dstRow), w, p.factor);
        // The other rows of the block are copies of the first.
        for (int i = 1; i < p.factor; ++i) std::memcpy(dstRow + i * destination->pitch, dstRow, rowBytes);
        srcRow += source->pitch;
        dstRow += p.factor * destination->pitch;
    }
    SDL_UnlockSurface(source);
    SDL_UnlockSurface(destination);
}

void flipScreen() {
    if (runMode == RunMode::fastreplay) return;  // no one watches a fast replay
    logFrame(screen);
    if (!fscreen) {
        SDL_Flip(screen);
        return;
    }
    zoom(screen, fscreen);
    SDL_Flip(fscreen);
}

void gfxShutdown() {}

}  // namespace kw

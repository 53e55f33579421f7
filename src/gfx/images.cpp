// images.cpp - pictures from the graphics archive, colour keys, the tile sheet
// and the few drawing primitives the game uses.
//
// Pictures are converted once, when loaded, to the work surface's format, so
// every blit during play is a same-format copy. A 16-bit tile or glyph that
// holds no magenta pixel gets no colour key at all and is blitted opaque.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "gfx/gfx.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

int gfxSet = 1;
const std::array<const char*, 2> gfxBlocks = {"blocks", "newblocks"};
const std::array<const char*, 2> gfxBack = {"back", "newback"};
const std::array<const char*, 2> gfxFont = {"font", "font"};
const std::array<const char*, 2> gfxFontBig = {"fontbig", "fontbig"};
const std::array<const char*, 2> gfxLogo = {"logo", "logo"};
SDL_Surface* logo = nullptr;
SDL_Surface* background = nullptr;
SDL_Surface* moon = nullptr;
SDL_Surface* black = nullptr;
std::array<SDL_Surface*, tileCount> blocks{};
std::array<SDL_Surface*, 8> wblocks{};

namespace {

// Writes the bytes of a picture SDL could not decode, for whoever debugs it.
void dumpUndecodable(const unsigned char* data, std::int32_t length) {
    std::FILE* f = std::fopen("fuu.xxx", "wb");
    if (!f) return;
    std::fwrite(data, 1, static_cast<size_t>(length), f);
    std::fclose(f);
}

bool hasPixel16(SDL_Surface* s, Uint16 value) {
    bool found = false;
    SDL_LockSurface(s);
    const int stride = s->pitch & ~1;
    for (int y = 0; y < s->h && !found; ++y) {
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) + y * stride);
        for (int x = 0; x < s->w && !found; ++x) found = row[x] == value;
    }
    SDL_UnlockSurface(s);
    return found;
}

// A 16 x 16 tile in the work surface's format, cleared to black.
SDL_Surface* newTile() {
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* t = SDL_CreateRGBSurface(SDL_SRCCOLORKEY | SDL_HWSURFACE, tileSize, tileSize, f->BitsPerPixel,
                                          f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (t) fillRect(t, 0, 0, tileSize, tileSize, BLACK);
    return t;
}

void copyRect(SDL_Surface* sheet, int x, int y, int w, int h, SDL_Surface* to, int toX) {
    if (w <= 0) return;
    SDL_Rect src{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_Rect dst{static_cast<Sint16>(toX), 0, 0, 0};
    SDL_UpperBlit(sheet, &src, to, &dst);
}

}  // namespace

void prepareBlits(SDL_Surface* const* surfaces, int count) {
    for (int i = 0; i < count; ++i)
        if (surfaces[i]) blitImage(surfaces[i], 0, 0, screen);
    fillRect(screen, 0, 0, tileSize, tileSize, BLACK);
}

SDL_Surface* loadGFX(const char* name, int keyed, int r, int g, int b) {
    std::int32_t length = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data(loadVXAFile(ARC_GFX, name, "bmp", &length), &std::free);
    if (!data) error("Error loading gfx file", name);
    SDL_RWops* rw = SDL_RWFromMem(data.get(), length);
    SDL_Surface* decoded = SDL_LoadBMP_RW(rw, 0);
    SDL_FreeRW(rw);
    if (!decoded) {
        dumpUndecodable(data.get(), length);
        error("Unable to load bitmap", SDL_GetError());
    }
    SDL_Surface* converted;
    if (keyed) {
        setColorKey(decoded, r, g, b);
        converted = SDL_ConvertSurface(decoded, screen->format, SDL_SRCCOLORKEY | SDL_HWSURFACE);
    } else {
        SDL_SetColorKey(decoded, 0, 0);
        converted = SDL_ConvertSurface(decoded, screen->format, SDL_HWSURFACE);
    }
    SDL_FreeSurface(decoded);
    return converted;
}

void setColorKey(SDL_Surface* surface, int r, int g, int b) {
    const SDL_Palette* palette = surface->format->palette;
    if (palette && palette->ncolors > 0) {
        Uint32 entry = 0;
        for (int i = 0; i < palette->ncolors; ++i) {
            const SDL_Color& c = palette->colors[i];
            if (c.r == r && c.g == g && c.b == b) {
                entry = static_cast<Uint32>(i);
                break;
            }
        }
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, entry);
        return;
    }
    const Uint32 key = SDL_MapRGB(surface->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b));
    if (surface->format->BytesPerPixel != 2 || hasPixel16(surface, static_cast<Uint16>(key)))
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, key);
    else
        SDL_SetColorKey(surface, 0, 0);
}

void fillRect(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(surface, &r, colour);
}

void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* destination) {
    if (!image) return;
    SDL_Rect src{0, 0, static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
    SDL_Rect dst{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_UpperBlit(image, &src, destination, &dst);
}

void blitSurface(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* destination, SDL_Rect* destRect) {
    SDL_UpperBlit(source, sourceRect, destination, destRect);
}

void drawSprite(int x, int y, int tile) {
    if (tile < 0 || tile >= tileCount || !blocks[tile]) return;
    if (x + 16 < step || x > step + screenWidth) return;
    if (static_cast<unsigned>(y + 15) > 207u) return;  // y outside -15..192
    blitImage(blocks[tile], x - step, y, screen);
}

void freeSurface(SDL_Surface* surface) {
    if (surface) SDL_FreeSurface(surface);
}

int initBlocks(int set) {
    freeBlocks();
    SDL_Surface* sheet = loadGFX(gfxBlocks[set & 1], 0, 0, 0, 0);
    for (int k = 0; k < tileCount; ++k) {
        SDL_Surface* t = newTile();
        if (!t) continue;
        copyRect(sheet, tileSize * (k % sheetColumns), tileSize * (k / sheetColumns), tileSize, tileSize, t, 0);
        setColorKey(t, 255, 0, 255);
        blocks[k] = t;
    }
    // The water surface: the 32-pixel strip of tiles 160 and 161 rotated left
    // by a random phase, four times.
    constexpr int stripY = tileSize * (tile::waveLeft / sheetColumns);
    for (int v = 0; v < 4; ++v) {
        const int p = gameRand() % 15;
        SDL_Surface* leftHalf = newTile();
        SDL_Surface* rightHalf = newTile();
        if (leftHalf) copyRect(sheet, p, stripY, tileSize, tileSize, leftHalf, 0);
        if (rightHalf) {
            copyRect(sheet, p + tileSize, stripY, tileSize - p, tileSize, rightHalf, 0);
            copyRect(sheet, 0, stripY, p, tileSize, rightHalf, tileSize - p);
        }
        for (SDL_Surface* t : {leftHalf, rightHalf})
            if (t) setColorKey(t, 255, 0, 255);
        wblocks[static_cast<size_t>(2 * v)] = leftHalf;
        wblocks[static_cast<size_t>(2 * v + 1)] = rightHalf;
    }
    freeSurface(sheet);
    prepareBlits(blocks.data(), tileCount);
    prepareBlits(wblocks.data(), static_cast<int>(wblocks.size()));
    return 1;
}

void freeBlocks() {
    for (SDL_Surface*& t : blocks) freeSurface(std::exchange(t, nullptr));
    for (SDL_Surface*& t : wblocks) freeSurface(std::exchange(t, nullptr));
}

SDL_Surface* createOverlay() {
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_HWSURFACE, appletWidth, appletHeight, f->BitsPerPixel, f->Rmask,
                                          f->Gmask, f->Bmask, f->Amask);
    if (!s) return nullptr;
    fillRect(s, 0, 0, appletWidth, appletHeight, BLACK);
    SDL_SetAlpha(s, SDL_SRCALPHA, 128);
    return s;
}

// Black blended at half strength halves every colour channel. On a 16-bit
// 5-6-5 screen that is one shift per pixel, with the low bit of each channel
// masked off so that nothing crosses into the channel below: exactly the
// pixels of SDL's 50 % blend, at a fraction of its cost. Other formats keep
// SDL's blend.
void darken() {
    const SDL_PixelFormat* f = screen->format;
    if (!black || f->BytesPerPixel != 2 || f->Rmask != 0xF800 || f->Gmask != 0x07E0 || f->Bmask != 0x001F) {
        blitImage(black, 0, 0, screen);
        return;
    }
    const int width = black->w < screen->w ? black->w : screen->w;
    const int height = black->h < screen->h ? black->h : screen->h;
    // Four pixels at a time: the mask also keeps each pixel's low bit from
    // shifting into the pixel beside it.
    constexpr std::uint64_t keep = 0xF7DEF7DEF7DEF7DEull;
    SDL_LockSurface(screen);
    for (int y = 0; y < height; ++y) {
        Uint8* row = static_cast<Uint8*>(screen->pixels) + y * screen->pitch;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            std::uint64_t four;
            std::memcpy(&four, row + 2 * x, sizeof four);
            four = (four & keep) >> 1;
            std::memcpy(row + 2 * x, &four, sizeof four);
        }
        for (; x < width; ++x) {
            Uint16 one;
            std::memcpy(&one, row + 2 * x, sizeof one);
            one = static_cast<Uint16>((one & 0xF7DE) >> 1);
            std::memcpy(row + 2 * x, &one, sizeof one);
        }
    }
    SDL_UnlockSurface(screen);
}

}  // namespace kw

// compare_shot.cpp - checks a screenshot of the enlarged window against a
// frame rendered headless, exactly.
//
// usage: compare_shot SHOT.bmp EXPECTED.bmp SCALE Y HEIGHT [LEFT TOP]
// The screenshot must show every work-surface pixel as one SCALE x SCALE
// block of a single colour, and each block must have the colour of its
// pixel in the expected frame, within the band of rows Y .. Y + HEIGHT - 1.
// With LEFT and TOP the screenshot is a whole display: the enlarged picture
// stands at (LEFT, TOP) in it, and every pixel around it must be black.
// Colours are compared in the 5-6-5 bits the game draws with: the high
// bits of each channel, which any widening of 16-bit colour keeps.
// Prints "B blocks of several colours, D pixels differ" (and ", N border
// pixels not black" for a display); exit status 0 only when all are 0, 1
// when they are not, 2 when the pictures do not fit.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

Uint32 rgbAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    for (int i = s->format->BytesPerPixel - 1; i >= 0; --i) v = (v << 8) | p[i];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

// The colour as 16-bit 5-6-5 would hold it.
Uint32 in565(Uint32 rgb) { return rgb & 0xF8FCF8; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: compare_shot SHOT.bmp EXPECTED.bmp SCALE Y HEIGHT [LEFT TOP]\n");
        return 2;
    }
    SDL_Surface* shot = SDL_LoadBMP(argv[1]);
    SDL_Surface* expected = SDL_LoadBMP(argv[2]);
    const int scale = std::atoi(argv[3]), top = std::atoi(argv[4]), height = std::atoi(argv[5]);
    const bool display = argc == 8;
    const int left0 = display ? std::atoi(argv[6]) : 0, top0 = display ? std::atoi(argv[7]) : 0;
    if (!shot || !expected || scale < 1 || top < 0 || height < 1 || top + height > expected->h || left0 < 0 || top0 < 0 ||
        (display ? shot->w < left0 + expected->w * scale || shot->h < top0 + expected->h * scale
                 : shot->w != expected->w * scale || shot->h != expected->h * scale)) {
        std::fprintf(stderr, "compare_shot: the pictures cannot be compared: %s\n", SDL_GetError());
        return 2;
    }
    SDL_LockSurface(shot);
    SDL_LockSurface(expected);
    long mixedBlocks = 0, differing = 0, litBorder = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < expected->w; ++x) {
            const int sx = left0 + x * scale, sy = top0 + y * scale;
            const Uint32 first = rgbAt(shot, sx, sy);
            bool mixed = false;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) mixed |= rgbAt(shot, sx + dx, sy + dy) != first;
            mixedBlocks += mixed;
            differing += in565(first) != in565(rgbAt(expected, x, y));
        }
    if (display) {
        const int right = left0 + expected->w * scale, bottom = top0 + expected->h * scale;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x) {
                const bool inside = x >= left0 && x < right && y >= top0 && y < bottom;
                litBorder += !inside && rgbAt(shot, x, y) != 0;
            }
        std::printf("%ld blocks of several colours, %ld pixels differ, %ld border pixels not black\n", mixedBlocks, differing,
                    litBorder);
    } else {
        std::printf("%ld blocks of several colours, %ld pixels differ\n", mixedBlocks, differing);
    }
    SDL_FreeSurface(shot);
    SDL_FreeSurface(expected);
    return mixedBlocks == 0 && differing == 0 && litBorder == 0 ? 0 : 1;
}

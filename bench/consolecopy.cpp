// consolecopy.cpp - what presenting a frame costs on a handheld whose
// console framebuffer is 16 bits deep like the game's work surface: a
// copy of 320 x 240 pixels of the same format, nothing to convert. Copies
// a frame the given number of times (callgrind counts the instructions).
// usage: consolecopy [FRAMES]
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    SDL_Surface* work = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* console = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!work || !console || frames < 1) return 1;
    for (int i = 0; i < frames; ++i) {
        SDL_FillRect(work, nullptr, static_cast<Uint32>(i));
        SDL_BlitSurface(work, nullptr, console, nullptr);
    }
    SDL_FreeSurface(work);
    SDL_FreeSurface(console);
    return 0;
}

// framefloor.cpp - the yardstick for the game's frame rate: the play screen
// of the test level composed with SDL's blitters (the game's own drawing
// of the playfield, the figure and the status line) into a 320 x 240 16-bit
// video surface and flipped, frame after frame, with nothing else: no game
// logic, no input, no pacing, no sound. The view scrolls a pixel a frame.
//
// usage: framefloor GAME_DIR [FRAMES]
// Prints "N frames in S seconds: F frames per second", like a timedemo.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "world/world.h"

int main(int argc, char** argv) {
    using namespace kw;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: framefloor GAME_DIR [FRAMES]\n");
        return 1;
    }
    const int frames = argc == 3 ? std::atoi(argv[2]) : 3000;
    if (frames < 1 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "framefloor: no game folder %s or no frames\n", argv[1]);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error("Unable to init SDL", SDL_GetError());
    screen = SDL_SetVideoMode(screenWidth, screenHeight, 16, SDL_DOUBLEBUF);
    if (!screen) error("Unable to set video mode", SDL_GetError());
    mapColours();
    black = createOverlay();
    openArchives();
    gfxSet = 0;
    loadSpriteFont(gfxSet);
    background = loadGFX(gfxBack[gfxSet], 0, 0, 0, 0);
    moon = loadGFX("moon", 1, 255, 0, 255);
    initBlocks(gfxSet);
    level = -1;
    loadLevel(nullptr);
    Figure figure{};
    placeFigure(figure, startx, starty);
    const int lastStep = mapLength * tileSize - screenWidth;

    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < frames; ++k) {
        step = lastStep > 0 ? k % lastStep : 0;
        figure.x = step + 100;
        drawScreen(startDelay + 1 + k, figure, 0);
        SDL_Flip(screen);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d frames in %.2f seconds: %.1f frames per second\n", frames, seconds, seconds > 0 ? frames / seconds : 0.0);
    SDL_Quit();
    return 0;
}

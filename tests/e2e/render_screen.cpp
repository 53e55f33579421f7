// render_screen.cpp - draws one intro screen headless, as the game would, into a BMP.
//
// usage: render_screen GAME_DIR SCREEN LANGUAGE OUT.bmp
// SCREEN is language, warning, opensource or gfxselect; LANGUAGE 0..3.
// The end-to-end test compares these pictures with screenshots of the real window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"

int main(int argc, char** argv) {
    using namespace kw;
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_screen GAME_DIR SCREEN LANGUAGE OUT.bmp\n");
        return 1;
    }
    const std::string data = std::string(argv[1]) + "/data";
    vxaFolder = data.c_str();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
    screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!screen) return 1;
    mapColours();
    openArchives();
    loadSpriteFont(gfxSet);
    logo = loadGFX("logo", 1, 255, 0, 255);
    lang_id = std::atoi(argv[3]) & 3;
    const std::string name = argv[2];
    for (const Screen& s : screens) {
        if (!s.name || name != s.name) continue;
        s.init();
        s.render(screen);
        s.shutdown();
        const int saved = SDL_SaveBMP(screen, argv[4]);
        SDL_Quit();
        return saved == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "render_screen: no screen named %s\n", argv[2]);
    return 1;
}

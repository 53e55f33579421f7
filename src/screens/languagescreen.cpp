// languagescreen.cpp - the choice of the interface language.
//
// Four flags in two rows; the cursor under the chosen one. The language
// changes at once when the cursor moves, so this screen already speaks it.
#include <utility>

#include "gfx/gfx.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace kw {

namespace {
SDL_Surface* sprCursor = nullptr;
std::array<SDL_Surface*, languageCount> flag_surf{};

int flagX(int k) { return k % 2 == 0 ? 50 : 180; }
int flagY(int k) { return 50 + 80 * (k / 2); }

// The flag under a click, or -1 between and outside the flags.
int flagAt(int x, int y) {
    const int column = (x >= 51 && x <= 179) ? 0 : (x >= 181 && x <= 309) ? 1 : -1;
    const int row = (y >= 51 && y <= 129) ? 0 : (y >= 131 && y <= 209) ? 1 : -1;
    return column < 0 || row < 0 ? -1 : 2 * row + column;
}
}  // namespace

int languageInit() {
    lastMouse = 0;
    sprCursor = loadGFX("cursor", 1, 255, 0, 255);
    for (int k = 0; k < languageCount; ++k) flag_surf[k] = loadGFX(flags[k], 0, 0, 0, 0);
    return 0;
}

int languageShutdown() {
    for (SDL_Surface*& f : flag_surf) freeSurface(std::exchange(f, nullptr));
    freeSurface(std::exchange(sprCursor, nullptr));
    return 0;
}

int languageUpdate() {
    if (lastMouse != 0) {
        lastMouse = 0;
        const int flag = flagAt(lastmx, lastmy);
        if (flag >= 0) {
            if (flag == lang_id) return 1;
            lang_id = flag;
        }
    }
    switch (lastKeyTyped) {
    case ctrlStart:
    case ctrlFire:  // confirms as on the title menu: a pad's B
        return 1;
    case ctrlLeft:
        lang_id = lang_id == 0 ? 3 : lang_id - 1;
        return 0;
    case ctrlRight:
        lang_id = lang_id == 3 ? 0 : lang_id + 1;
        return 0;
    case ctrlJump:
        if (JUMP_KEY != UP_KEY) return 1;  // confirms as on the title menu: a pad's A
        [[fallthrough]];
    case ctrlUp:
    case ctrlDown:
        lang_id = lang_id <= 1 ? lang_id + 2 : lang_id - 2;
        return 0;
    default:
        return 0;
    }
}

int languageRender(SDL_Surface* destination) {
    fillRect(destination, 0, 0, destination->w, destination->h, 0);
    for (int k = 0; k < languageCount; ++k) blitImage(flag_surf[k], flagX(k), flagY(k), destination);
    SDL_Rect src{0, 0, 16, 8};
    SDL_Rect dst{static_cast<Sint16>(lang_id % 2 == 0 ? 90 : 220), static_cast<Sint16>(114 + 80 * (lang_id / 2)), 0, 0};
    blitSurface(sprCursor, &src, destination, &dst);
    return 0;
}

}  // namespace kw

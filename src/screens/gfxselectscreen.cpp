// gfxselectscreen.cpp - the choice of the graphics set, classic or deluxe.
//
// LEFT chooses classic, RIGHT deluxe; a click chooses by the half of the
// screen it lands in. The click stays pending for the title menu.
#include "gfx/gfx.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace kw {

int gfxselectInit() {
    lastMouse = 0;
    return 0;
}

int gfxselectShutdown() { return 0; }

int gfxselectUpdate() {
    if (lastMouse != 0) {
        gfxSet = lastmx > 159 ? 1 : 0;
        return 1;
    }
    if (lastKeyTyped == ctrlLeft) {
        gfxSet = 0;
        return 1;
    }
    if (lastKeyTyped == ctrlRight) {
        gfxSet = 1;
        return 1;
    }
    return 0;
}

int gfxselectRender(SDL_Surface* destination) {
    fillRect(destination, 0, 0, destination->w, destination->h, BLACK);
    const int ly = ((destination->h - logo->h) >> 1) - 24;
    blitImage(logo, (destination->w - logo->w) / 2, ly, destination);
    drawTextCenterAt(destination, text(TXT_GFX_CLASSIC), ly + logo->h + 8, font);
    drawTextCenterAt(destination, text(TXT_GFX_DELUXE), ly + logo->h + 20, font);
    return 0;
}

}  // namespace kw

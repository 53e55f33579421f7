// playfield.cpp - draws one frame of the game: sky, background, tiles,
// monsters, the figure, the status line and the texts over the playfield.
//
// The whole frame is redrawn every frame. The frame counter k drives the
// water surface and every blinking text (shown while bit 5 of k is clear).
#include "game/game.h"
#include "gfx/gfx.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

int moonx = 0;

namespace {

constexpr int barX = 64, barLength = 248;
constexpr int statusY = 220;

bool blinkOn(int k) { return (k & 32) == 0; }

void drawSkyAndBackground() {
    const int h = background ? background->h : 0;
    fillRect(screen, 0, 0, screenWidth, appletHeight - h, BLACK);
    if (background) {
        const int w = background->w;
        const int b = (step / 2) % w;
        const int y = appletHeight - h;
        if (b + screenWidth <= w) {
            SDL_Rect src{static_cast<Sint16>(b), 0, static_cast<Uint16>(screenWidth), static_cast<Uint16>(h)};
            SDL_Rect dst{0, static_cast<Sint16>(y), 0, 0};
            SDL_UpperBlit(background, &src, screen, &dst);
        } else {
            SDL_Rect src{static_cast<Sint16>(b), 0, static_cast<Uint16>(w - b), static_cast<Uint16>(h)};
            SDL_Rect dst{0, static_cast<Sint16>(y), 0, 0};
            SDL_UpperBlit(background, &src, screen, &dst);
            // The picture repeats to the right as often as the view needs.
            for (int x = w - b; x < screenWidth; x += w) {
                SDL_Rect rest{0, 0, static_cast<Uint16>(screenWidth - x < w ? screenWidth - x : w), static_cast<Uint16>(h)};
                SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
                SDL_UpperBlit(background, &rest, screen, &at);
            }
        }
    }
    if (moon) blitImage(moon, moonx - step / 2, 0, screen);
}

void drawBar(const char* label, int y, int value, int full, Uint32 bright, Uint32 dark) {
    drawTextAt(screen, label, 4, y - 2, font);
    const int filled = value * barLength / full;
    fillRect(screen, barX, y, filled, 5, bright);
    fillRect(screen, barX + filled, y, barLength - filled, 5, dark);
}

void drawStatusLine() {
    blitImage(blocks[tile::waiting], 16, statusY, screen);
    if (fontbig && fontbig[0] && fontbig[56]) {
        SDL_Rect src{0, 0, static_cast<Uint16>(fontbig[0]->w), static_cast<Uint16>(fontbig[0]->h)};
        SDL_Rect dst{40, statusY, 0, 0};
        SDL_UpperBlit(fontbig[56], &src, screen, &dst);
    }
    drawNumberAt(screen, lives, 64, statusY, 2, 1, fontbig);
    blitImage(blocks[tile::scoreIcon], 104, statusY, screen);
    drawNumberAt(screen, score, 124, statusY, 4, 1, fontbig);
    blitImage(blocks[tile::item], 196, statusY, screen);
    drawNumberAt(screen, stars, 216, statusY, 2, 1, fontbig);
    const int lamp = stars > 1 ? tile::checkpoint : stars == 1 ? tile::checkpointLighting : tile::checkpointLit;
    blitImage(blocks[lamp], 256, statusY, screen);
    drawNumberAt(screen, level - 1, 276, statusY, 2, 1, fontbig);
}

void drawLevelTexts(int k, const Figure& f) {
    const bool deathPending = lives > 0 && (!f.alive || f.dying) && messageString[0] != '\0';
    if (deathPending || k <= 180 || paused) darken();
    if (paused) {
        drawTextCenterAt(screen, text(TXT_PAUSE), 96, fontbig);
        const TextKey items[3] = {TXT_SUICIDE, TXT_GO_ON, TXT_EXIT};
        for (int i = 0; i < 3; ++i)
            if (workflow != i + 1 || blinkOn(k)) drawTextCenterAt(screen, text(items[i]), 124 + 18 * i, fontbig);
        return;
    }
    if (escape) return;
    if (blinkOn(k)) {
        if (deathPending) drawTextCenterAt(screen, messageString, 96, fontbig);
        else if (k <= 180) drawTextCenterAt(screen, text(TXT_RUN), 96, fontbig);
    }
    if (f.forgotItems && f.alive && !f.dying) {
        drawTextCenterAt(screen, text(TXT_FORGOT_ITEMS), 96, fontbig);
        drawTextCenterAt(screen, text(TXT_FORGOT_HINT), 120, font);
    }
}

void drawTitleOverlay(int k) {
    if (logo) blitImage(logo, (screenWidth - logo->w) / 2, (screenHeight - logo->h) / 2 - 40, screen);
    drawTextCenterAt(screen, "KWIMP V1.2", 216, fontbig);
    if (scroller) drawTextNAt(screen, scroller + scrollidx, 41, -(scrolldx / 2), 196, font);
    if (workflow == 0) {
        if (blinkOn(k)) drawTextCenterAt(screen, text(TXT_PRESS_START), 128, fontbig);
        return;
    }
    const TextKey items[5] = {TXT_NEW_GAME, TXT_CONTINUE, TXT_HISCORES, TXT_OPTIONS, TXT_EXIT};
    for (int i = 0; i < 5; ++i)
        if (workflow != i + 1 || blinkOn(k)) drawTextCenterAt(screen, text(items[i]), 120 + 18 * i, fontbig);
}

}  // namespace

void drawTiles(int k) {
    const int first = step / tileSize;
    for (int i = 0; i < viewColumns; ++i) {
        const int column = first + i;
        const int x = tileSize * i - step % tileSize;
        if (column >= mapLength || x < -15 || x > screenWidth - 1) continue;
        for (int row = 0; row < mapRows; ++row) {
            const int code = mapData[column * mapRows + row];
            SDL_Surface* t = nullptr;
            if (code == tile::waveLeft || code == tile::waveRight)
                t = wblocks[static_cast<size_t>(2 * ((k / 8) % 4) + (code - tile::waveLeft))];
            else if (code > 0 && code < tileCount)
                t = blocks[static_cast<size_t>(code)];
            if (t) blitImage(t, x, tileSize * row, screen);
        }
    }
}

void drawScreen(int k, const Figure& figure, int present) {
    if (drawThisFrame()) {
        drawSkyAndBackground();
        fillRect(screen, 0, appletHeight, screenWidth, screenHeight - appletHeight, BLACK);
        if (level > 0) {
            drawBar(text(TXT_TIME), 198, timeLeft, 7000, RED, DRED);
            drawBar(text(TXT_AIR), 208, airLeft, 500, BLUE, DBLUE);
        }
        drawTiles(k);
        drawMonsters();
        if (k > 180) drawFigure(figure);
        if (level != 0) {
            drawStatusLine();
            if (k > 0) drawLevelTexts(k, figure);
        } else if (workflow >= 0) {
            drawTitleOverlay(k);
        }
    }
    if (!present) return;
    if (drawThisFrame()) flipScreen();
    controlFPS();
}

}  // namespace kw

// playfield.cpp - draws one frame of the game: sky, background, tiles,
// monsters, the figure, the status line and the texts over the playfield.
//
// The whole frame is redrawn every frame. The frame counter k drives the
// water surface and every blinking text (shown while bit 5 of k is clear).
#include <cctype>
#include <cstring>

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

// ---- what a cell shows -------------------------------------------------------
// A few cells are drawn from their neighbourhood so that the art joins up
// whatever the map holds; the map itself, and so the game, stays as it is:
// - light water open to the air above shows the wave surface, in step with
//   the waves of its row (drawn plain it stands as a flat-topped block);
// - grass-topped ground under water or under a block that stays shows the
//   earth below it;
// - a cell of air, decoration, spikes, an item or a monster's start inside a
//   back wall (wall on both sides of it or of its row of like cells, or above
//   and below, or wall on one side and solid ground on the other, or a hole
//   in a floor or wall beside the room's wall) shows the wall behind it
//   instead of a hole into the sky, and
//   so does the air above the waves of a pool under a back wall;
// - spikes, an item or decoration under water (water on both sides of it or
//   of its row of like cells, or above and below) show the water behind
//   them instead of the black of the sky's lower rows.

constexpr int grass = 21, earth = 23;
constexpr int surfaceSearch = 32;  // cells searched each way for a wave to keep step with

int cellCode(int column, int row) {
    if (column < 0 || column >= mapLength || row < 0 || row >= mapRows) return tile::empty;
    return mapData[column * mapRows + row];
}

bool isLightWater(int code) { return code == tile::water || code == 145 || code == 146; }
bool isWave(int code) { return code == tile::waveLeft || code == tile::waveRight; }
bool isBackWall(int code) { return code == 90 || code == 95 || code == 99; }
int otherHalf(int wave) { return wave == tile::waveLeft ? tile::waveRight : tile::waveLeft; }

bool staysPut(int code) {
    return isSolidCode(code) && code != tile::crumblingFloor && code != tile::breakable && !(code >= 180 && code <= 183) &&
           !(code >= 200 && code <= 203);
}

bool isDressing(int code);
int waterBehind(int column, int row, int code);

// Light water with air above it: not under water, a block, a piranha's
// marker, or spikes or an item standing in the water (the surface is higher).
bool openWater(int column, int row) {
    const int above = cellCode(column, row - 1);
    if (!isLightWater(cellCode(column, row)) || isWaterCode(above) || isSolidCode(above) || above == tile::piranhaMarker) return false;
    return !(isDressing(above) && waterBehind(column, row - 1, above) != tile::empty);
}

// The wave half an open water cell shows: the one that continues the nearest
// wave of its row through the open cells between (left first), or by the
// column's parity when its stretch of surface has no wave.
int surfaceHalf(int column, int row) {
    for (const int dir : {-1, 1}) {
        for (int d = 1; d <= surfaceSearch; ++d) {
            const int code = cellCode(column + dir * d, row);
            if (isWave(code)) return d % 2 ? otherHalf(code) : code;
            if (!openWater(column + dir * d, row)) break;
        }
    }
    return column % 2 ? tile::waveRight : tile::waveLeft;
}

int shownCode(int column, int row) {
    const int code = cellCode(column, row);
    if (isLightWater(code) && openWater(column, row)) return surfaceHalf(column, row);
    if (code == grass) {
        const int above = cellCode(column, row - 1);
        return isWaterCode(above) || staysPut(above) ? earth : grass;
    }
    return code;
}

// What stands in front of a back wall without hiding it: decoration, items,
// spikes (not air, blocks, water or the wall itself).
bool isDressing(int code) {
    return code != tile::empty && !isSolidCode(code) && !isWaterCode(code) && !isBackWall(code);
}

// The first cell from (column, row) in direction (dx, dy) past the dressing
// beside it: a row of spikes, or an item beside a torch, counts as one. An
// empty cell stands alone (a gap of sky between two houses is meant to be seen).
int beyondRun(int column, int row, int dx, int dy, int code) {
    constexpr int longestRun = 32;
    int c = column + dx, r = row + dy;
    for (int i = 0; code != tile::empty && i < longestRun && isDressing(cellCode(c, r)); ++i) c += dx, r += dy;
    return cellCode(c, r);
}

// The back wall between two cells on either side (0 for none): wall on both
// sides, or wall on one and solid ground, rock or masonry on the other (a
// corner of a room, an item on a cave floor under its back wall).
int wallBetween(int one, int other) {
    if (isBackWall(one) && (isBackWall(other) || isSolidCode(other))) return one;
    if (isBackWall(other) && isSolidCode(one)) return other;
    return tile::empty;
}

// The back wall a cell stands in front of (0 for none): the wall on both
// sides of it (or of its row of like cells), or above and below it, where
// the solid ground of the room may stand for the wall on one side.
int wallBehind(int column, int row, int code) {
    const int left = beyondRun(column, row, -1, 0, code), right = beyondRun(column, row, 1, 0, code);
    const int above = beyondRun(column, row, 0, -1, code), below = beyondRun(column, row, 0, 1, code);
    const int across = wallBetween(left, right);
    if (across != tile::empty) return across;
    const int upDown = wallBetween(above, below);
    if (upDown != tile::empty) return upDown;
    // A hole in a floor or a wall (a block broken away, a floor crumbled):
    // the back wall of the room it opens into.
    if (isSolidCode(left) && isSolidCode(right)) return isBackWall(above) ? above : isBackWall(below) ? below : tile::empty;
    if (isSolidCode(above) && isSolidCode(below)) return isBackWall(left) ? left : isBackWall(right) ? right : tile::empty;
    return tile::empty;
}

// The water a cell under water stands in (0 for none), found as the back
// wall is; the plain water of its kind, so that a spike under the surface
// does not show a wave, or seaweed behind it.
int plainWater(int code) {
    if (isLightWater(code) || isWave(code) || code == tile::piranhaMarker || (code >= 163 && code <= 165)) return tile::water;
    return code;
}
int waterBehind(int column, int row, int code) {
    const int left = beyondRun(column, row, -1, 0, code);
    if (isWaterCode(left) && isWaterCode(beyondRun(column, row, 1, 0, code))) return plainWater(left);
    const int above = beyondRun(column, row, 0, -1, code);
    if (isWaterCode(above) && isWaterCode(beyondRun(column, row, 0, 1, code))) return plainWater(above);
    return tile::empty;
}

}  // namespace

void drawTiles(int k) {
    const int first = step / tileSize;
    for (int i = 0; i < viewColumns; ++i) {
        const int column = first + i;
        const int x = tileSize * i - step % tileSize;
        if (column >= mapLength || x < -15 || x > screenWidth - 1) continue;
        for (int row = 0; row < mapRows; ++row) {
            const int code = shownCode(column, row);
            SDL_Surface* t = nullptr;
            int wall = tile::empty;
            if (code == tile::waveLeft || code == tile::waveRight) {
                t = wblocks[static_cast<size_t>(2 * ((k / 8) % 4) + (code - tile::waveLeft))];
                if (isBackWall(cellCode(column, row - 1))) wall = cellCode(column, row - 1);
            } else if (!isSolidCode(code) && !isWaterCode(code) && !isBackWall(code)) {
                wall = wallBehind(column, row, code);
                if (wall == tile::empty && code != tile::empty) wall = waterBehind(column, row, code);
            }
            if (wall != tile::empty) blitImage(blocks[static_cast<size_t>(wall)], x, tileSize * row, screen);
            if (!t && code > 0 && code < tileCount)
                t = blocks[static_cast<size_t>(code)];
            if (t) blitImage(t, x, tileSize * row, screen);
        }
    }
}

// Over the top of the view: why the level file on disk is not played, in
// lines of 40 characters (the font has capitals only).
void drawLevelFileProblem() {
    const char* problem = levelFileProblem();
    if (!problem[0]) return;
    constexpr int perLine = screenWidth / 8, lines = 4;
    char line[perLine + 1];
    const int length = static_cast<int>(std::strlen(problem));
    fillRect(screen, 0, 0, screenWidth, 4 + lines * 10, BLACK);
    for (int i = 0; i < lines && i * perLine < length; ++i) {
        int n = 0;
        for (; n < perLine && problem[i * perLine + n]; ++n)
            line[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[i * perLine + n])));
        line[n] = '\0';
        drawTextAt(screen, line, 0, 2 + i * 10, font);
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
            if (playingLevelFile()) drawLevelFileProblem();
        } else if (workflow >= 0) {
            drawTitleOverlay(k);
        }
    }
    if (!present) return;
    if (drawThisFrame()) flipScreen();
    controlFPS();
}

}  // namespace kw

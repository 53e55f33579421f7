// figure.cpp - the player figure: walking, crawling, jumping, tile contacts,
// deaths, and the score with its extra lives.
//
// Speeds are in pixels per frame, the vertical speed dy in quarter pixels.
// A step the player lets go of is finished up to the next x that is a
// multiple of 8, so the figure always comes to rest on an 8-pixel grid.
#include <cstring>

#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "world/world.h"

namespace kw {

// Direction latches: set while a step is under way, they keep stepHorizontally moving after the
// key is released until x % 8 is 0. They live outside Figure, so placeFigure does not reset them.
int last_right = 0, last_left = 0;

namespace {

constexpr int scrollOne = 200;  // the view follows when the figure is this far into it
constexpr int scrollTwo = 230;  // ... and twice as fast beyond this
constexpr int restFrames = 500; // after this long at rest the figure waits
constexpr int fallDeathY = 250;
// Far below the map, so this sets how long the death fall lasts: starting near y 100 it takes
// roughly 160 frames.
constexpr int deathFallEndY = 2500;

// Sound effects by number.
enum Sfx : int { SFX_KLONK = 0, SFX_KRACK = 1, SFX_AJ = 2, SFX_CHEW = 5, SFX_KNIRK = 6, SFX_TADA = 7, SFX_TRDOOR = 8, SFX_BOINK = 9, SFX_KLACK = 11 };

// Each picture lasts three phases. Walking left counts the phase down, below zero too, and the
// mask keeps the result in range: leftFrame(-4) is 5 + (-1 & 3) = 8.
int rightFrame(int walkPhase) { return 1 + ((walkPhase / 3) & 3); }
int leftFrame(int walkPhase) { return 5 + ((walkPhase / 3) & 3); }

void setMessage(const char* message) {
    // strncpy writes no terminator when the text fills the buffer, hence the explicit one below.
    std::strncpy(messageString, message ? message : "", sizeof messageString - 1);
    messageString[sizeof messageString - 1] = '\0';
}

bool standsOnSolid(const Figure& f) { return isSolidPos(f.x, f.y + 16) || isSolidPos(f.x + 15, f.y + 16); }

void deathFallStep(Figure& f) {
    // From figureDying's dy of -16 the figure first rises 28 pixels, then drops without any tile
    // test.
    f.y += f.dy / 4;
    f.x -= 1;
    f.dy += 1;
    if (f.y > deathFallEndY) f.alive = 0;
}

void stepHorizontally(Figure& f, int left, int right, int v, int scroll) {
    bool moveRight = false;
    if (left || right) {
        last_left = last_right = 0;
        moveRight = right != 0;
    } else if (last_right && f.x % 8 != 0) {
        moveRight = true;
    } else {
        last_right = 0;
    }
    if (moveRight) {
        last_right = 1;
        // Both probes look at the column just past the figure, near its head and its feet, so x
        // changes only when both are free.
        if (!isSolidPos(f.x + 16, f.y + 1) && !isSolidPos(f.x + 16, f.y + 16 - v)) f.x += v;
    }

    if (left || (last_left && f.x % 8 != 0)) {
        last_left = 1;
        // The view never moves back, so its left edge acts as a wall here.
        if (f.x > scroll && !isSolidPos(f.x - 1, f.y + 1) && !isSolidPos(f.x - 1, f.y + 16 - v)) f.x -= v;
        if (!last_right) f.walkPhase -= 1;
        f.sprite = leftFrame(f.walkPhase);
        f.timer = 0;
        return;
    }
    last_left = 0;
    if (last_right) {
        f.walkPhase += 1;
        f.sprite = rightFrame(f.walkPhase);
        f.timer = 0;
        return;
    }
    if (++f.timer > restFrames) {
        f.sprite = tile::waiting;
        f.walkPhase = 0;
    } else if (f.sprite >= 1 && f.sprite <= 4) {
        f.sprite = 65;
    } else if (f.sprite >= 5 && f.sprite <= 8) {
        f.sprite = 68;
    }
}

void stepVertically(Figure& f, int jump) {
    int move;
    // A jump needs a fresh press: jumping stays set until walk sees the key released. In free air
    // dy -20 lifts the figure 50 pixels, counting this frame's 5. A pending bounce allows the jump
    // without ground.
    if (jump && !f.jumping && (standsOnSolid(f) || f.bounce)) {
        f.bounce = 0;
        f.jumping = 1;
        move = -5;
        // A bounce without a fresh press gives only a hop of 4 pixels.
        f.dy = -20;
    } else if (!(jump && !f.jumping) && f.bounce) {
        f.bounce = 0;
        move = -1;
        f.dy = -6;
    } else {
        move = f.dy / 4;
        f.dy += 1;
    }
    f.y += move;
    if (standsOnSolid(f)) {
        f.y = snapDown16(f.y);
        // With dy 7 a standing figure sinks 7 / 4 = 1 pixel each frame and is snapped back, so
        // stepping off a ledge starts a slow fall.
        f.dy = 7;
    }
}

int cellAt(int x, int y) { return getBlockAtPos(x, y); }

void touchTiles(Figure& f) {
    if (cellAt(f.x, f.y) == tile::doorOpenBR) f.madeIt = 1;
    if (cellAt(f.x, f.y) == tile::doorClosedBR) f.forgotItems = 1;
    // The corners are tested 2 pixels inside the figure, so grazing a deadly tile does no harm.
    if (isLeathalPos(f.x + 2, f.y + 2) || isLeathalPos(f.x + 13, f.y + 2) || isLeathalPos(f.x + 13, f.y + 13) ||
        isLeathalPos(f.x + 2, f.y + 13))
        figureDying(f, text(TXT_DEATH_SPIKES));

    // Must come before the update below: onTrapdoor and the stored cell still describe the
    // previous frame, which tells that the figure has just left.
    if (f.onTrapdoor && cellAt(f.x, f.y + 8) != tile::trapdoor && cellAt(f.x + 15, f.y + 8) != tile::trapdoor)
        if (startAnim(f.trapdoorX, f.trapdoorY, AK_TRAPDOOR)) playSFX(SFX_TRDOOR);
    if (cellAt(f.x, f.y + 8) == tile::trapdoor || cellAt(f.x + 15, f.y + 8) == tile::trapdoor) {
        f.onTrapdoor = 1;
        f.trapdoorX = cellAt(f.x, f.y + 8) == tile::trapdoor ? snapDown16(f.x) : snapDown16(f.x + 15);
        f.trapdoorY = snapDown16(f.y + 8);
    } else {
        f.onTrapdoor = 0;
    }

    if (cellAt(f.x + 8, f.y + 15) == tile::trapArmed)
        if (startAnim(snapDown16(f.x + 8), snapDown16(f.y + 15), AK_TRAP)) playSFX(SFX_BOINK);
    if (cellAt(f.x + 8, f.y + 8) == tile::extraLife)
        if (startAnim(snapDown16(f.x + 8), snapDown16(f.y + 8), AK_CLEAR)) addLife();
    if (cellAt(f.x + 8, f.y + 8) == tile::item) {
        // The cell is cleared at once, so the item is counted exactly once even
        // when every animation slot is busy.
        if (startAnim(snapDown16(f.x + 8), snapDown16(f.y + 8), AK_CLEAR)) playSFX(SFX_CHEW);
        setBlock((f.x + 8) / tileSize, (f.y + 8) / tileSize, tile::empty);
        eatStar(f);
    }
    if (cellAt(f.x + 8, f.y + 14) == tile::checkpoint) {
        // installLevel later reads this start to place the view and to count only the items from
        // one tile left of it onwards.
        setStart(snapDown16(f.x + 8), snapDown16(f.y + 14));
        if (startAnim(snapDown16(f.x + 8), snapDown16(f.y + 14), AK_CHECKPOINT)) playSFX(SFX_KNIRK);
    }

    if (isSolidPos(f.x, f.y) || isSolidPos(f.x + 15, f.y)) {
        const int above = cellAt(f.x + 8, f.y);
        if (above == tile::breakable) {
            if (startAnim(snapDown16(f.x + 8), snapDown16(f.y), AK_BREAK)) playSFX(SFX_KRACK);
            addScore(1);
        } else if (above == tile::shiningBlock) {
            if (startAnim(snapDown16(f.x + 8), snapDown16(f.y), AK_SHINE)) playSFX(SFX_KLONK);
        }
        // Rounds up to push the head out of the ceiling: y 90 becomes 96. The new dy ends the
        // rise.
        f.y = snapDown16(f.y + 15);
        f.dy = 7;
    }

    if (cellAt(f.x + 8, f.y + 16) == tile::crumblingFloor) startAnim(snapDown16(f.x + 8), snapDown16(f.y + 16), AK_CRUMBLE);
    // Floor under the corners crumbles only when nothing solid is under the middle, that is, when
    // the figure hangs over an edge.
    if (!isSolidPos(f.x + 8, f.y + 16)) {
        if (cellAt(f.x, f.y + 16) == tile::crumblingFloor) startAnim(snapDown16(f.x), snapDown16(f.y + 16), AK_CRUMBLE);
        if (cellAt(f.x + 15, f.y + 16) == tile::crumblingFloor) startAnim(snapDown16(f.x + 15), snapDown16(f.y + 16), AK_CRUMBLE);
    }
}

}  // namespace

void placeFigure(Figure& f, int x, int y) {
    f = Figure{};
    f.alive = 1;
    f.sprite = tile::waiting;
    f.x = x;
    f.y = y;
}

void walk(Figure& f, int left, int right, int jump, int crawl, int scroll) {
    if (f.dying) {
        deathFallStep(f);
        return;
    }
    if (!f.alive) return;
    // A single pixel from an odd x makes it even again, so steps of 2 cannot miss the 8-pixel
    // grid: 13, 14, 16.
    const int v = (crawl || (f.x & 1)) ? 1 : 2;
    stepHorizontally(f, left, right, v, scroll);
    stepVertically(f, jump);
    if (f.y >= 0 && f.y <= appletHeight - 1) touchTiles(f);
    if (!jump) f.jumping = 0;
    if (f.x > scroll + scrollTwo) moveForward(2);
    else if (f.x > scroll + scrollOne) moveForward(1);
    // Also catches a death begun by touchTiles in this same call; later calls take the branch at
    // the top.
    if (f.dying) deathFallStep(f);
    else if (f.alive && f.y > fallDeathY) killFigure(f, text(TXT_DEATH_FALL));
}

void killFigure(Figure& f, const char* message) {
    // Ends the figure at once, whereas figureDying leaves alive set so that it is still drawn
    // while it falls.
    f.alive = 0;
    f.timer = 180;
    setMessage(message);
}

void figureDying(Figure& f, const char* message) {
    f.timer = 0;
    f.dying = 1;
    setMessage(message);
    playSFX(SFX_AJ);
    f.dy = -16;
}

int haveMadeit(const Figure& f) { return f.alive && f.madeIt; }
int isActive(const Figure& f) { return f.alive && !f.dying; }

void drawFigure(const Figure& f) {
    if (f.alive) drawSprite(f.x, f.y, f.sprite);
}

void eatStar(Figure& f) {
    addScore(1);
    // installLevel set this count and closed the door. The map is stored by columns, so door +
    // mapRows is the cell to the right and door + 1 the one below.
    if (--stars == 0) {
        playSFX(SFX_KLACK);
        mapData[door] = tile::doorOpenTL;
        mapData[door + mapRows] = tile::doorOpenTR;
        mapData[door + 1] = tile::doorOpenBL;
        mapData[door + mapRows + 1] = tile::doorOpenBR;
        f.forgotItems = 0;
    }
}

void addScore(int points) {
    if (score > 9998) return;
    const int before = score;
    score = score + points > 9999 ? 9999 : score + points;
    // Crossing a hundred earns a life: 95 + 10 = 105 goes from 0 to 1. One call gives at most one,
    // and lives stop at 99.
    if (score / 100 > before / 100 && lives <= 98) {
        playSFX(SFX_TADA);
        lives += 1;
    }
}

void addLife() {
    if (lives <= 98) {
        playSFX(SFX_TADA);
        lives += 1;
    }
}

}  // namespace kw

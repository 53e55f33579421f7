// hiscorescreen.cpp - the name entry for a new hiscore and the table view.
//
// The player spells a name of up to eight characters with the directions:
// up and down change the letter under the cursor, left and right move it.
// START (or SELECT) ends the entry; the name runs from the first position to
// the cursor, so letters beyond it are dropped. Every accepted action is
// followed by 10 frames without input, so a held direction repeats every
// 11 frames.
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

namespace {
constexpr int entryDelay = 10;

char letterBefore(char c) { return c == 'A' ? ' ' : c == ' ' ? 'Z' : static_cast<char>(c - 1); }
char letterAfter(char c) { return c == 'Z' ? ' ' : c == ' ' ? 'A' : static_cast<char>(c + 1); }

void drawEntry(const NameEntry& e) {
    // The frozen play screen without the figure; a fixed frame number keeps
    // the water surface still.
    const Figure nobody{};
    drawScreen(startDelay + 1, nobody, 0);
    darken();
    drawTextCenterAt(screen, text(TXT_ENTER_NAME), 96, fontbig);
    drawTextCenterAt(screen, e.name, 136, fontbig);
    drawTextCenterAt(screen, e.cursorLine, 148, fontbig);
    flipScreen();
}

void saveEntry(const NameEntry& e) {
    char name[nameEntryLength + 1];
    nameEntryResult(e, name);
    saveHiscores(score, name);
}
}  // namespace

bool nameEntryWantsInput(NameEntry& e) {
    if (e.delay > 0) {
        --e.delay;
        return false;
    }
    return true;
}

bool nameEntryAct(NameEntry& e, int held) {
    char& c = e.name[e.cursor];
    const bool jumpAdvances = (held & ctrlJump) && JUMP_KEY != UP_KEY;
    if (held & ctrlDown) {
        c = letterBefore(c);
    } else if (held & ctrlUp) {
        c = letterAfter(c);
    } else if ((held & ctrlLeft) && e.cursor > 0) {
        e.cursorLine[e.cursor] = ' ';
        e.cursorLine[--e.cursor] = '-';
    } else if ((held & (ctrlRight | ctrlFire)) || jumpAdvances) {
        if (e.cursor == nameEntryLength - 1) return true;
        e.cursorLine[e.cursor] = ' ';
        e.cursorLine[++e.cursor] = '-';
        if (e.name[e.cursor] == '.') e.name[e.cursor] = 'A';
    } else {
        return false;
    }
    e.delay = entryDelay;
    return false;
}

void nameEntryResult(const NameEntry& e, char* out) {
    std::memcpy(out, e.name, nameEntryLength + 1);
    out[e.cursor + 1] = '\0';
}

void checkHiscore() {
    if (score <= hiscores[hiscoreRows - 1].score) return;
    logScreen("name-entry");
    NameEntry e;
    initFPS();
    if (!space) {
        for (;;) {
            if (nameEntryWantsInput(e)) {
                checkKey(-1, 0);
                if (nameEntryAct(e, lastKey)) break;  // advanced past the last position
            }
            if (drawThisFrame()) drawEntry(e);
            controlFPS();
            if (space) break;
        }
    }
    while (space) {
        checkKey(-1, 0);
        pauseFor(100);
    }
    saveEntry(e);
}

void drawHiscoreTable() {
    darken();
    drawTextCenterAt(screen, text(TXT_HISCORES), 16, fontbig);
    for (int row = 0; row < hiscoreRows; ++row) {
        const HiscoreRow& r = hiscores[static_cast<size_t>(row)];
        char number[16];
        std::snprintf(number, sizeof number, "%05d", r.score);
        drawTextAt(screen, r.name, 48, 48 + 18 * row, fontbig);
        drawTextAt(screen, number, 192, 48 + 18 * row, fontbig);
    }
}

}  // namespace kw

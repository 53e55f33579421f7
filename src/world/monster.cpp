// monster.cpp - blobs, hoglets, bats, piranhas and hat guys.
//
// Monsters walk or fly horizontally, turn at walls (not at ledges), may fall,
// and either hurt the figure on contact or are stomped when it lands on
// them. They see only solidity in the map, and they test contact against
// the figure's position of the previous frame, because they move first.
#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "world/world.h"

namespace kw {

// A slot is free when its active is 0; startMonster overwrites the first free one whole, so
// nothing carries over from its last user.
std::array<Monster, MAX_MONST> monst{};

namespace {

// The death text of each kind, as positions in the translation table.
constexpr std::array<int, 6> REASONS = {TXT_DEATH_BLOB, TXT_DEATH_HOGLET, TXT_DEATH_BAT,
                                        TXT_DEATH_BAT,  TXT_DEATH_PIRANHA, TXT_DEATH_HATGUY};
constexpr std::array<int, 4> blobbas = {9, 10, 11, 10};
constexpr std::array<int, 4> batFrames = {33, 57, 34, 57};

bool keepsHeight(int kind) { return kind == MK_BAT || kind == MK_PUFF || kind == MK_PIRANHA; }

// The step is taken before the turn test, so a monster that has just turned leaves the wall first
// and is not turned back. Walled in on both sides, it stays put and flips dx every frame.
void moveHorizontally(Monster& m) {
    if (m.dx > 0) {
        if (!isSolidPos(m.x + 16, m.y + 1) && !isSolidPos(m.x + 16, m.y + 16 - m.dx)) m.x += m.dx;
    } else {
        if (!isSolidPos(m.x - 1, m.y + 1) && !isSolidPos(m.x - 1, m.y + 16 + m.dx)) m.x += m.dx;
    }
    const int d = m.dx < 0 ? -m.dx : m.dx;
    if (isSolidPos(m.x + 16, m.y + 1) || isSolidPos(m.x + 16, m.y + 16 - d) || isSolidPos(m.x - 1, m.y + 1) ||
        isSolidPos(m.x - 1, m.y + 16 - d))
        m.dx = -m.dx;
}

// Landing leaves dy at 3, so a standing monster sinks one pixel each frame and is snapped back,
// and it starts to fall as soon as the ground ends.
void moveVertically(Monster& m) {
    if (keepsHeight(m.kind)) {
        m.dy = 1;
    } else {
        m.y += m.dy / 3;
        m.dy += 1;
    }
    if (isSolidPos(m.x, m.y + 16) || isSolidPos(m.x + 15, m.y + 16)) {
        m.y = snapDown16(m.y);
        m.dy = 3;
    }
}

// Setting dx to 0 marks the monster as stomped: touch then ignores it, and the restarted counter
// times what follows in updateMonster.
void stomp(Monster& m) {
    switch (m.kind) {
    case MK_BAT:
        playSFX(10);
        m.counter = 0;
        m.dx = 0;
        m.kind = MK_PUFF;
        addScore(3);
        break;
    case MK_HATGUY:
        playSFX(11);
        m.hits += 1;
        m.savedDx = m.dx;
        m.counter = 0;
        m.dx = 0;
        if (m.hits == 1) addScore(3);
        break;
    default:  // blob
        m.dx = 0;
        m.counter = 0;
        playSFX(3);
        addScore(3);
        break;
    }
}

void touch(Monster& m, Figure& f) {
    if (!isActive(f) || m.dx == 0) return;
    // This test must come before the contact test, as the two boxes overlap: a figure 5 pixels
    // above, falling at dy 8, is in both and has to stomp, not die.
    if (m.x - 15 <= f.x && f.x <= m.x + 16 && m.y - 15 <= f.y && f.y < m.y && f.dy > 7 && m.stompable) {
        stomp(m);
        f.bounce = 1;
        return;
    }
    if (m.x - 12 <= f.x && f.x <= m.x + 13 && m.y - 9 <= f.y && f.y <= m.y + 10) {
        figureDying(f, translation[lang_id & 3][REASONS[static_cast<size_t>(m.kind - 1)]]);
        playSFX(2);
    }
}

// Gives -1 when nothing is to be drawn: a squashed blob shows steadily for 64 frames, then blinks
// in steps of 8.
int imageOf(const Monster& m) {
    const int n = m.counter;
    switch (m.kind) {
    case MK_BLOB:
        if (m.dx != 0) return blobbas[static_cast<size_t>((n / 6) % 4)];
        return n < 64 || (n & 8) ? 12 : -1;
    // Adding dx picks the pair for the direction: 13 and 14 to the left, 15 and 16 to the right.
    case MK_HOGLET: return 14 + m.dx + ((n >> 3) & 1);
    case MK_BAT: return batFrames[static_cast<size_t>((n / 6) % 4)];
    case MK_PUFF: return 35 + n / 4;
    case MK_PIRANHA: return 54 + ((n / 15) % 2) + m.dx;
    case MK_HATGUY:
        if (m.dx > 0) return 121 + ((n / 4) % 4);
        if (m.dx < 0) return 144 - ((n / 4) % 4);
        return n > 185 ? 126 : 125;
    default: return 20;
    }
}

}  // namespace

int startMonster(int x, int y, int kind) {
    for (Monster& m : monst) {
        if (m.active) continue;
        const int dx = kind == MK_HATGUY ? -2 : -1;
        const int stompable = kind == MK_BLOB || kind == MK_BAT || kind == MK_HATGUY;
        m = Monster{x, y, dx, dx, 0, 0, kind, 1, stompable, 0};
        return 1;
    }
    return 0;
}

void killMonsters() {
    for (Monster& m : monst) m.active = 0;
}

void updateMonster(Monster& m, Figure& figure, int scroll) {
    if (!m.active) return;
    m.counter += 1;
    if (m.dx != 0) moveHorizontally(m);
    else if (m.kind == MK_BLOB && m.counter == 120) m.active = 0;
    moveVertically(m);
    touch(m, figure);
    // Runs after touch, so a hat guy waking at count 226 cannot hurt in that same frame; he leaves
    // opposite to his old direction.
    if (m.counter > 225 && m.kind == MK_HATGUY && m.dx == 0) m.dx = -m.savedDx;
    if (m.kind == MK_PUFF && m.counter > 11) m.active = 0;
    // Drops monsters over 250 pixels left of the view's left edge, over 500 right of it, or fallen
    // below y 200, which frees their slots.
    if (scroll > m.x + 250 || scroll < m.x - 500 || m.y > 200) m.active = 0;
}

void updateMonsters(Figure& figure) {
    for (Monster& m : monst) updateMonster(m, figure, step);
}

void drawMonsters() {
    for (const Monster& m : monst) {
        if (!m.active) continue;
        const int image = imageOf(m);
        if (image >= 0) drawSprite(m.x, m.y, image);
    }
}

}  // namespace kw

// reach.cpp - the reachability search of reach.h.
//
// States are the places the figure can stand (x in pixels, y on a tile
// top); from each, every steering plan is flown frame by frame until the
// figure stands again, dies or falls out of the map. Items and the door
// touched on the way are marked.
#include "levels/reach.h"

#include <algorithm>
#include <queue>

#include "defines.h"

namespace levels {

namespace {

struct Map {
    int columns = 0;
    std::vector<std::uint8_t> cells;
    // Trapdoors the figure has passed: shut for good behind it, as in the
    // game, so they bear a figure that comes down on them (a shaft of
    // trapdoors is climbed so). Walking and heads still pass them, so that
    // no way is closed by the order of the search. Shared by every copy of
    // the map the search makes.
    std::vector<bool>* shut = nullptr;
    static std::size_t cell(int x, int y) { return static_cast<std::size_t>(x / 16) * 12 + y / 16; }
    int code(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns * 16 || y > 191) return 0;
        return cells[cell(x, y)];
    }
    bool solid(int x, int y) const {
        if (x < 0 || x >= columns * 16) return true;
        if (y > 191) return false;
        return kw::isSolidCode(code(x, y < 0 ? 0 : y));
    }
    bool bears(int x, int y) const {
        if (solid(x, y)) return true;
        return y >= 0 && y <= 191 && x >= 0 && x < columns * 16 && code(x, y) == kw::tile::trapdoor && shut && (*shut)[cell(x, y)];
    }
    // A breakable block stops the head only once: it is bumped away.
    bool ceiling(int x, int y) const { return solid(x, y) && code(x, y < 0 ? 0 : y) != kw::tile::breakable; }
};

struct Body {
    int x = 0, y = 0, dy = 7;
    int trapdoor = -1;  // the trapdoor cell the figure is passing, or -1
};

// A trapdoor shuts when the figure's middle has left it.
void passTrapdoors(const Map& m, Body& b) {
    int here = -1;
    for (const int px : {b.x, b.x + 15})
        if (b.y + 8 >= 0 && b.y + 8 <= 191 && m.code(px, b.y + 8) == kw::tile::trapdoor) here = static_cast<int>(Map::cell(px, b.y + 8));
    if (b.trapdoor >= 0 && here != b.trapdoor && m.shut) (*m.shut)[static_cast<std::size_t>(b.trapdoor)] = true;
    b.trapdoor = here;
}

enum class Outcome { Flying, Landed, Died };

// Steering during one frame: -1 left, 0 none, 1 right.
struct Frame {
    int dir = 0;
    bool takeOff = false;
};

struct Visit {
    std::vector<bool> items;  // per cell: an item touched
    bool door = false;
};

// One frame of the figure, following the game's walk rules.
Outcome step(const Map& m, Body& b, Frame f, Visit& seen) {
    const int v = (b.x & 1) ? 1 : 2;
    if (f.dir > 0 && !m.solid(b.x + 16, b.y + 1) && !m.solid(b.x + 16, b.y + 16 - v)) b.x += v;
    if (f.dir < 0 && !m.solid(b.x - 1, b.y + 1) && !m.solid(b.x - 1, b.y + 16 - v)) b.x -= v;
    int move;
    if (f.takeOff) {
        move = -5;
        b.dy = -20;
    } else {
        move = b.dy / 4;
        b.dy += 1;
    }
    b.y += move;
    bool landed = false;
    if (m.bears(b.x, b.y + 16) || m.bears(b.x + 15, b.y + 16)) {
        b.y = (b.y / 16) * 16;
        if (b.y < 0) b.y = 0;
        b.dy = 7;
        landed = true;
    }
    if (b.y >= 0 && b.y <= 191) {
        if (m.code(b.x, b.y) == kw::tile::doorOpenBR) seen.door = true;
        for (const auto& [px, py] : {std::pair{2, 2}, {13, 2}, {13, 13}, {2, 13}})
            if (kw::isDeadlyCode(m.code(b.x + px, b.y + py))) return Outcome::Died;
        if (m.code(b.x + 8, b.y + 15) == kw::tile::trap) return Outcome::Died;
        const int cx = b.x + 8, cy = b.y + 8;
        if (m.code(cx, cy) == kw::tile::item) seen.items[static_cast<std::size_t>(cx / 16) * 12 + cy / 16] = true;
        if (m.ceiling(b.x, b.y) || m.ceiling(b.x + 15, b.y)) {
            b.y = ((b.y + 15) / 16) * 16;
            b.dy = 7;
        }
    }
    passTrapdoors(m, b);
    if (b.y > 250) return Outcome::Died;
    return landed && !f.takeOff ? Outcome::Landed : Outcome::Flying;
}

// A steering plan for the air: dirA for the first `switchAt` frames, dirB after.
struct Plan {
    bool jump;
    int dirA, dirB, switchAt;
};

std::vector<Plan> plans() {
    std::vector<Plan> out;
    for (bool jump : {false, true})
        for (int a : {-1, 0, 1})
            for (int bdir : {-1, 0, 1})
                for (int at : {0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 36, 40, 48})
                    if (!(a == bdir && at > 0)) out.push_back({jump, a, bdir, at});
    return out;
}

}  // namespace

ReachReport findReach(const LevelMap& level) {
    std::vector<bool> shut(level.cells.size(), false);
    const Map m{level.columns, level.cells, &shut};
    Visit seen{std::vector<bool>(m.cells.size(), false)};
    const int width = m.columns * 16;
    std::vector<bool> visited(static_cast<std::size_t>(width) * 12, false);
    std::queue<std::pair<int, int>> open;
    const auto enqueue = [&](int x, int y) {
        if (x < 0 || x >= width || y < 0 || y >= 192 || (x & 1) != 0) return;
        const std::size_t k = static_cast<std::size_t>(x) * 12 + y / 16;
        if (visited[k]) return;
        visited[k] = true;
        open.push({x, y});
    };
    {  // the start: dropped from (16, 100) onto the ground below
        Body b{16, 100, 0};
        for (int i = 0; i < 400; ++i)
            if (step(m, b, {}, seen) != Outcome::Flying) break;
        enqueue(b.x, b.y);
    }
    const std::vector<Plan> all = plans();
    ReachReport report;
    while (!open.empty()) {
        const auto [sx, sy] = open.front();
        open.pop();
        report.rightmostColumn = std::max(report.rightmostColumn, sx / 16);
        // Standing still on a crumbling floor lets it go: try every plan
        // again from the same place with the floor under the feet gone.
        Map crumbled = m;
        bool onCrumbling = false;
        for (const int fx : {sx, sx + 8, sx + 15}) {
            const std::size_t k = static_cast<std::size_t>(fx / 16) * 12 + (sy + 16) / 16;
            if (sy + 16 < 192 && crumbled.cells[k] == kw::tile::crumblingFloor) {
                crumbled.cells[k] = kw::tile::empty;
                onCrumbling = true;
            }
        }
        for (const Map* world : {&m, static_cast<const Map*>(&crumbled)}) {
            if (world == &crumbled && !onCrumbling) break;
            for (const Plan& p : all) {
                Body b{sx, sy, 7};
                for (int t = 0; t < 200; ++t) {
                    Frame f{t < p.switchAt ? p.dirA : p.dirB, p.jump && t == 0};
                    if (!p.jump && t == 0) f.dir = p.dirA != 0 ? p.dirA : p.dirB;
                    const Outcome o = step(*world, b, f, seen);
                    if (o == Outcome::Died) break;
                    if (o == Outcome::Landed) {
                        enqueue(b.x, b.y);
                        break;
                    }
                }
            }
        }
    }
    for (int c = 0; c < m.columns; ++c)
        for (int r = 0; r < 12; ++r) {
            const int code = m.cells[static_cast<std::size_t>(c) * 12 + r];
            report.hasDoor |= code == kw::tile::doorOpenTL;
            if (code != kw::tile::item) continue;
            ++report.items;
            if (!seen.items[static_cast<std::size_t>(c) * 12 + r]) report.unreachableItems.push_back({c, r});
        }
    report.doorReached = seen.door;
    return report;
}

}  // namespace levels

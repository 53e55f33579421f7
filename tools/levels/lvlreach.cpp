// lvlreach.cpp - tells a level author which items and which door the figure
// can reach at all.
//
// The figure's movement is replayed frame by frame with the game's rules
// (2 pixels a frame, a 50-pixel jump, gravity in quarter pixels), starting
// from every place it can stand and trying walks, falls and jumps steered
// in a few ways. Monsters, air and time are ignored; a crumbling floor
// holds until the figure stands still on it; a breakable block is solid
// except for the head, which passes as if it had broken it; trapdoors are
// open. The view's scrolling is not modelled: the answer is "reachable
// somehow", so a level still needs a look for items that can only be
// reached by going back left.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "defines.h"
#include "levelsource.h"

namespace {

struct Map {
    int columns = 0;
    std::vector<std::uint8_t> cells;
    int code(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns * 16 || y > 191) return 0;
        return cells[static_cast<std::size_t>(x / 16) * 12 + y / 16];
    }
    bool solid(int x, int y) const {
        if (x < 0 || x >= columns * 16) return true;
        if (y > 191) return false;
        return kw::isSolidCode(code(x, y < 0 ? 0 : y));
    }
    // A breakable block stops the head only once: it is bumped away.
    bool ceiling(int x, int y) const { return solid(x, y) && code(x, y < 0 ? 0 : y) != kw::tile::breakable; }
};

struct Body {
    int x = 0, y = 0, dy = 7;
};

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
    if (m.solid(b.x, b.y + 16) || m.solid(b.x + 15, b.y + 16)) {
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

std::string readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lvlreach LEGEND.txt SOURCE.txt\n");
        return 1;
    }
    std::vector<std::string> errors;
    levels::Legend legend;
    levels::readLegendFile(readText(argv[1]), argv[1], legend, errors);
    levels::LevelMap lm;
    if (!errors.empty() || !levels::compileLevel(readText(argv[2]), argv[2], legend, lm, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    Map m{lm.columns, lm.cells};
    Visit seen{std::vector<bool>(m.cells.size(), false)};

    // Standing places: x in pixels (even), y a multiple of 16.
    const int width = m.columns * 16;
    std::vector<bool> visited(static_cast<std::size_t>(width) * 12, false);
    std::queue<std::pair<int, int>> open;
    // The start: dropped from (16, 100).
    {
        Body b{16, 100, 0};
        for (int i = 0; i < 400; ++i)
            if (step(m, b, {}, seen) != Outcome::Flying) break;
        open.push({b.x, b.y});
        visited[static_cast<std::size_t>(b.x) * 12 + b.y / 16] = true;
    }
    const std::vector<Plan> all = plans();
    int maxX = 0;
    while (!open.empty()) {
        const auto [sx, sy] = open.front();
        open.pop();
        if (sx > maxX) maxX = sx;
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
        for (const Map* world : {&m, &crumbled}) {
          if (world == &crumbled && !onCrumbling) break;
          for (const Plan& p : all) {
            Body b{sx, sy, 7};
            for (int t = 0; t < 200; ++t) {
                Frame f{t < p.switchAt ? p.dirA : p.dirB, p.jump && t == 0};
                if (!p.jump && t == 0) f.dir = p.dirA != 0 ? p.dirA : p.dirB;
                const Outcome o = step(*world, b, f, seen);
                if (o == Outcome::Died) break;
                if (o == Outcome::Landed && (t > 0 || !p.jump)) {
                    if (b.x >= 0 && b.x < width && b.y >= 0 && b.y < 192 && (b.x & 1) == 0) {
                        const std::size_t k = static_cast<std::size_t>(b.x) * 12 + b.y / 16;
                        if (!visited[k]) {
                            visited[k] = true;
                            open.push({b.x, b.y});
                        }
                    }
                    break;
                }
            }
          }
        }
    }
    int missing = 0, items = 0;
    for (int c = 0; c < m.columns; ++c)
        for (int r = 0; r < 12; ++r)
            if (m.cells[static_cast<std::size_t>(c) * 12 + r] == kw::tile::item) {
                ++items;
                if (!seen.items[static_cast<std::size_t>(c) * 12 + r]) {
                    std::printf("%s: item at column %d, row %d is out of reach\n", argv[2], c, r);
                    ++missing;
                }
            }
    bool hasDoor = false;
    for (std::uint8_t k : m.cells) hasDoor |= k == kw::tile::doorOpenTL;
    if (hasDoor && !seen.door) std::printf("%s: the door is out of reach\n", argv[2]);
    std::printf("%s: %d of %d items reachable, door %s, rightmost standing x %d (column %d of %d)\n", argv[2],
                items - missing, items, hasDoor ? (seen.door ? "reached" : "NOT reached") : "none", maxX, maxX / 16,
                m.columns);
    return missing || (hasDoor && !seen.door) ? 1 : 0;
}

// animation.cpp - tile animations: a cell rewritten over a few frames.
//
// Breaking, crumbling, springing traps, shining blocks, closing trapdoors,
// lighting checkpoints and taken items all rewrite one map cell frame by
// frame; the new code takes effect at once for solidity, danger and drawing.
#include "world/world.h"

namespace kw {

std::array<TileAnim, MAX_ANIMS> aos{};

namespace {
constexpr std::array<int, 16> krack = {200, 201, 202, 203, 0, 0, 0, 0, 180, 181, 182, 183, 0, 0, 0, 0};
constexpr std::array<int, 4> trapFrames = {0, 87, 105, 105};
constexpr std::array<int, 5> shine = {80, 100, 120, 20, 20};

struct Frame {
    int tile;
    bool last;
};

// The tile of frame n of a kind, and whether it is the kind's last frame;
// tile -1 for kinds that do not exist.
Frame frameOf(int kind, int n) {
    switch (kind) {
    case AK_BREAK: return {krack[static_cast<size_t>(n / 2)], n >= 10};
    case AK_CRUMBLE: return {krack[static_cast<size_t>(8 + n / 2)], n >= 10};
    case AK_TRAP: return {trapFrames[static_cast<size_t>(n / 2)], n >= 6};
    case AK_SHINE: return {shine[static_cast<size_t>(n / 2)], n >= 8};
    case AK_TRAPDOOR: return {89 - 20 * (n / 4), n >= 4};
    case AK_CHECKPOINT: return {17 + (n / 3) / 2, n >= 15};
    case AK_CLEAR: return {0, true};
    default: return {-1, true};
    }
}
}  // namespace

int startAnim(int x, int y, int kind) {
    for (TileAnim& a : aos)
        if (a.active && a.x == x && a.y == y) {
            a.kind = kind;
            a.counter = 0;
            return 0;
        }
    for (TileAnim& a : aos)
        if (!a.active) {
            a = TileAnim{x, y, 0, kind, 1};
            return 1;
        }
    return 0;
}

void updateAnims() {
    for (TileAnim& a : aos) {
        if (!a.active) continue;
        const Frame f = frameOf(a.kind, a.counter);
        if (f.tile < 0) continue;
        ++a.counter;
        if (f.last) a.active = 0;
        setBlock(a.x / tileSize, a.y / tileSize, f.tile);
    }
}

void killAnims() {
    for (TileAnim& a : aos) a.active = 0;
}

}  // namespace kw

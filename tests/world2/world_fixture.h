// world_fixture.h - tiny in-memory levels and a clean game state for the
// world tests.
//
// A TestMap is a grid of tile codes (ground in row 11 unless asked
// otherwise) that installs itself through installLevel; frame() runs one
// play frame in the game's order: animations, monsters, then the figure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kwtest {

constexpr int ground = 21;   // a plain solid tile
constexpr int standY = 160;  // y of a figure standing on row 11

struct TestMap {
    int columns;
    std::vector<std::uint8_t> cells;
    explicit TestMap(int cols = 30, bool withGround = true) : columns(cols), cells(static_cast<size_t>(cols) * 12, 0) {
        if (withGround)
            for (int c = 0; c < cols; ++c) set(c, 11, ground);
    }
    TestMap& set(int column, int row, int code) {
        cells[static_cast<size_t>(column * 12 + row)] = static_cast<std::uint8_t>(code);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b{static_cast<std::uint8_t>((columns - 1) & 0xFF),
                                    static_cast<std::uint8_t>((columns - 1) >> 8)};
        b.insert(b.end(), cells.begin(), cells.end());
        return b;
    }
    bool install() const {
        const auto b = bytes();
        return kw::installLevel(b.data(), b.size());
    }
};

inline int cell(int column, int row) { return kw::mapData[column * 12 + row]; }

// Everything a level start would reset, plus the globals of a fresh game.
inline void resetWorld() {
    kw::killMonsters();
    kw::killAnims();
    kw::setStart(16, 100);
    kw::score = 0;
    kw::lives = 6;
    kw::level = 1;
    kw::paused = 0;
    kw::escape = 0;
    kw::lang_id = 0;
    kw::last_left = kw::last_right = 0;
    kw::messageString[0] = '\0';
}

struct Controls {
    int left = 0, right = 0, jump = 0, crawl = 0;
};

inline void frame(kw::Figure& f, Controls c = {}) {
    kw::updateAnims();
    kw::updateMonsters(f);
    kw::walk(f, c.left, c.right, c.jump, c.crawl, kw::step);
}

inline kw::Figure standingAt(int x, int y = standY) {
    kw::Figure f{};
    kw::placeFigure(f, x, y);
    return f;
}

class World : public ::testing::Test {
protected:
    void SetUp() override { resetWorld(); }
    void TearDown() override { kw::freeMap(); }
};

}  // namespace kwtest

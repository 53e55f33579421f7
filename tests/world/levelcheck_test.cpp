// levelcheck_test.cpp - the rules a level file must meet.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "world/world.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int moon = 64;

// A small good level: ground on rows 10 and 11, an item, the door near the end.
struct Level {
    int columns = 30;
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(static_cast<size_t>(columns) * 12, 0);
    Level() {
        for (int c = 0; c < columns; ++c) set(c, 10, 21), set(c, 11, 23);
        set(5, 9, 41);
        set(26, 8, 27), set(27, 8, 28), set(26, 9, 47), set(27, 9, 48);
    }
    void set(int c, int r, int code) { cells[static_cast<size_t>(c * 12 + r)] = static_cast<std::uint8_t>(code); }
    Bytes file() const {
        Bytes b = {static_cast<std::uint8_t>((columns - 1) & 0xFF), static_cast<std::uint8_t>((columns - 1) >> 8)};
        b.insert(b.end(), cells.begin(), cells.end());
        return b;
    }
};

kw::LevelReport check(const Bytes& b, int moonWidth = moon) { return kw::checkLevel(b.data(), b.size(), moonWidth); }

TEST(LevelCheck, AGoodLevelPasses) {
    const kw::LevelReport r = check(Level().file());
    EXPECT_EQ(r.faults, 0u);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(r.columns, 30);
    EXPECT_EQ(r.items, 1);
}

TEST(LevelCheck, ColumnFieldOf0x14DescribesA254ByteFileOf21Columns) {
    Level l;
    l.columns = 21;
    l.cells.assign(21 * 12, 0);
    for (int c = 0; c < 21; ++c) l.set(c, 11, 21);
    l.set(5, 10, 41);
    l.set(18, 9, 27), l.set(19, 9, 28), l.set(18, 10, 47), l.set(19, 10, 48);
    const Bytes b = l.file();
    ASSERT_EQ(b.size(), 254u);
    EXPECT_EQ(b[0], 0x14);
    EXPECT_EQ(check(b).faults, 0u);
}

void setCell(Bytes& b, int c, int r, int code) { b[static_cast<size_t>(2 + c * 12 + r)] = static_cast<std::uint8_t>(code); }

TEST(LevelCheck, EachBrokenRuleIsReported) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> breakIt;
        unsigned fault;
    };
    const std::vector<Case> cases = {
        {"cut short", [](Bytes& b) { b.pop_back(); }, kw::LF_TOO_SHORT},
        {"only one byte", [](Bytes& b) { b.resize(1); }, kw::LF_TOO_SHORT},
        {"trailing bytes", [](Bytes& b) { b.push_back(0); }, kw::LF_TRAILING_BYTES},
        {"code 240", [](Bytes& b) { setCell(b, 3, 3, 240); }, kw::LF_BAD_CODE},
        {"items without door", [](Bytes& b) { setCell(b, 26, 8, 0); }, kw::LF_NO_DOOR},
        {"two doors", [](Bytes& b) { setCell(b, 15, 8, 27); }, kw::LF_SEVERAL_DOORS},
        {"door in last column", [](Bytes& b) { setCell(b, 26, 8, 0), setCell(b, 29, 5, 27); }, kw::LF_DOOR_OUTSIDE},
        {"door in bottom row", [](Bytes& b) { setCell(b, 26, 8, 0), setCell(b, 20, 11, 27); }, kw::LF_DOOR_OUTSIDE},
        {"no start ground", [](Bytes& b) { setCell(b, 1, 10, 0), setCell(b, 1, 11, 0); }, kw::LF_NO_START_GROUND},
        {"floating checkpoint", [](Bytes& b) { setCell(b, 12, 11, 17), setCell(b, 12, 10, 0); }, kw::LF_CHECKPOINT_FLOAT},
    };
    for (const Case& c : cases) {
        Bytes file = Level().file();
        c.breakIt(file);
        const kw::LevelReport r = check(file);
        EXPECT_EQ(r.faults, c.fault) << c.what;
        EXPECT_FALSE(r.problems.empty()) << c.what;
    }
}

TEST(LevelCheck, NarrowMapsAndWideMoons) {
    Level l;
    l.columns = 20;
    l.cells.assign(20 * 12, 0);
    l.set(1, 11, 21);
    EXPECT_EQ(check(l.file()).faults & kw::levelLoadFaults, unsigned{kw::LF_TOO_NARROW});
    // 30 columns are 480 pixels: a moon of 478 leaves (480 - 478) / 2 = 1 and is fine,
    // one of 479 leaves 0 and would make the moon's random position divide by zero.
    EXPECT_EQ(check(Level().file(), 478).faults, 0u);
    EXPECT_EQ(check(Level().file(), 479).faults, unsigned{kw::LF_MOON_TOO_WIDE});
}

// Without items a level loads with or without a door, but it is worth a word.
TEST(LevelCheck, ALevelWithoutItemsOrDoorLoadsWithAWarning) {
    Level l;
    l.set(5, 9, 0);
    EXPECT_EQ(check(l.file()).faults, unsigned{kw::LF_NO_ITEMS});
    l.set(26, 8, 0);
    const kw::LevelReport r = check(l.file());
    EXPECT_EQ(r.faults, unsigned{kw::LF_NO_ITEMS | kw::LF_NO_EXIT});
    EXPECT_EQ(r.faults & kw::levelLoadFaults, 0u);
}

// Messages place the fault at its cell and name tiles as the legend writes
// them, never by code.
TEST(LevelCheck, MessagesNameCellsAndLegendCharacters) {
    struct Case {
        const char* what;
        std::function<void(Level&)> breakIt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"items without door", [](Level& l) { l.set(26, 8, 0); }, "1 item '*' but no door ( ) over { }"},
        {"door in bottom row", [](Level& l) { l.set(26, 8, 0), l.set(20, 11, 27); },
         "column 20, row 11: the door ( ) over { } does not fit into the map"},
        {"floating checkpoint", [](Level& l) { l.set(12, 11, 17), l.set(12, 10, 0); },
         "column 12, row 11: checkpoint 'k' has no ground below it"},
        {"no door at all", [](Level& l) { l.set(5, 9, 0), l.set(26, 8, 0); }, "no door ( ) over { }: nothing ends the level"},
    };
    for (const Case& c : cases) {
        Level l;
        c.breakIt(l);
        const kw::LevelReport r = check(l.file());
        std::string all;
        for (const kw::LevelProblem& p : r.problems) all += kw::describe(p) + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << ": " << all;
        EXPECT_EQ(all.find("27"), std::string::npos) << c.what << ": " << all;
    }
}

// The reach search is the same that lvlcheck and mklevel run: an item on a
// pillar too high to jump onto, a door behind a wall too high to climb.
TEST(LevelCheck, ItemsAndDoorOutOfReachAreWarnings) {
    Level l;
    EXPECT_EQ(kw::checkLevel(l.file().data(), l.file().size(), moon, true).faults, 0u);
    for (int row = 0; row < 10; ++row) l.set(20, row, 63);  // a wall the whole height of the map
    l.set(24, 9, 41);
    const Bytes b = l.file();
    const kw::LevelReport r = kw::checkLevel(b.data(), b.size(), moon, true);
    EXPECT_EQ(r.faults, unsigned{kw::LF_ITEM_OUT_OF_REACH | kw::LF_DOOR_OUT_OF_REACH});
    ASSERT_FALSE(r.problems.empty());
    EXPECT_EQ(kw::describe(r.problems.front()), "column 24, row 9: item '*' out of reach of every walk and jump");
    EXPECT_EQ(check(b).faults, 0u) << "the loader's check leaves the search out";
}

}  // namespace
